#include "book_ui/program_services.h"

#include <string>

#include "book_ui/help_dialog.h"
#include "book_ui/main_window.h"
#include "book_ui/summary_button.h"
#include "core/ui/enter_password_dialog.h"
#include "entry_aids/ui/entry_aid_controls.h"
#include "platform/ui/accessible_factory.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/pictures.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/show_message.h"
#include "resources/pictures/pictures.h"

namespace book_ui {

bool InstallProgramServices() {
    platform::InstallMessageBoxWindows();
    platform::SetPictureSource(pictures::DrawPicture);
    InstallHelpDialogs();
    core::InstallPasswordEntry();
    // The control classes that templates name, before the script is read.
    RegisterSummaryButtonClass();
    platform::RegisterFrameAccessible(MainWindow::staticMetaObject.className());
    entry_aids::RegisterEntryAidControls();
    std::string error;
    if (!platform::LoadProgramResources(":/kivrolen/kivrolen.rc", &error)) {
        platform::ShowMessage(nullptr, error, "ERROR", platform::MessageIcon::Stop);
        return false;
    }
    return true;
}

}  // namespace book_ui
