#include "core/ui/kivrolen_app.h"

#include <QApplication>
#include <memory>

#include "appearance/color_scheme.h"
#include "appearance/color_template.h"
#include "book_ui/help_dialog.h"
#include "book_ui/main_window.h"
#include "book_ui/summary_button.h"
#include "core/book_options.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "core/ui/security_settings.h"
#include "entry_aids/ui/entry_aid_controls.h"
#include "platform/message_box.h"
#include "reports/report_template.h"
#include "platform/single_instance.h"
#include "platform/ui/accelerators.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/pictures.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/secret_clipboard.h"
#include "platform/ui/session_end.h"
#include "resources/pictures/pictures.h"

bool InstallProgramServices() {
    platform::InstallMessageBoxWindows();
    platform::SetPictureSource(pictures::DrawPicture);
    InstallHelpDialogs();
    core::InstallPasswordEntry();
    // The control classes that templates name, before the script is read.
    RegisterSummaryButtonClass();
    entry_aids::RegisterEntryAidControls();
    std::string error;
    if (!platform::LoadProgramResources(":/kivrolen/kivrolen.rc", &error)) {
        platform::ShowMessage(nullptr, error, "ERROR", platform::MessageIcon::Stop);
        return false;
    }
    return true;
}

int KivrolenApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationName("kivrolen");
    if (!InstallProgramServices()) return 0;
    KivrolenApp app;
    return app.Execute();
}

int KivrolenApp::Execute() {
    // 1. Stored object types, before anything is read.
    core::RegisterCoreStoredTypes();
    appearance::RegisterAppearanceStoredTypes();
    reports::RegisterReportStoredTypes();

    // 3. One copy per user; the first loads the settings that windows need.
    platform::SingleInstance instance("kivrolen");
    if (instance.first()) {
        FirstInstance = true;
        appearance::LoadColorScheme();
        core::LoadOptions();
        core::PutInForce(core::LoadSecuritySettings());
    }

    // 4. The main window, which opens the book.
    std::unique_ptr<MainWindow> frame;
    if (FirstInstance) {
        frame = std::make_unique<MainWindow>("Kivrolen");
        if (!frame->setupWindow()) return 0;
    }

    // 5. The accelerator table.
    const platform::AcceleratorTable* hotkeys = platform::ProgramResources().acceleratorTable("HOTKEYS");
    if (frame && hotkeys == nullptr) {
        platform::ShowMessage(nullptr, "The accelerator table HOTKEYS cannot be loaded.", "ERROR",
                              platform::MessageIcon::Stop);
        return 0;
    }

    // 6. A second copy says so and ends; the first runs until its window is closed.
    if (!FirstInstance) {
        platform::ShowMessage(nullptr, "Program is already running.", "INFO", platform::MessageIcon::Information);
        return 0;
    }
    MainWindow* window = frame.release();  // deletes itself once closed
    platform::Accelerators accelerators(*hotkeys, window, [window](int id) { window->command(id); });
    platform::SessionEnd sessionEnd([window] { window->requestClose(); });
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    // A password copied in this run leaves with it.
    platform::ProgramClipboard().clearSecret();
    return 0;
}
