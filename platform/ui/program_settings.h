#pragma once

#include <QSettings>

namespace platform {

// What the book's own files cannot hold lives in one INI file under the user's
// configuration directory: kivrolen/kivrolen.ini.
QSettings ProgramSettings();

}  // namespace platform
