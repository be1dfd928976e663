/*
 * Opens the user's INI settings anew for each caller.
 */
#include "platform/ui/program_settings.h"

namespace platform {

QSettings ProgramSettings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "kivrolen", "kivrolen"); }

}  // namespace platform
