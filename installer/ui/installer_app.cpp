/*
 * Starts the installer: sets up the services its windows rely on, makes sure that no other copy is
 * running, then shows the main dialog and runs the event loop until that dialog asks to quit. The
 * order matters, since the single-instance notice and the template error both need the message
 * boxes to be installed. Every early end returns 0, like an ordinary exit request.
 */
#include "installer/ui/installer_app.h"

#include <QApplication>
#include <QDir>

#include "installer/beep.h"
#include "installer/ui/main_dialog.h"
#include "installer/ui/progress_bar.h"
#include "installer/ui/progress_bar_accessible.h"
#include "installer/ui/target_edit.h"
#include "platform/ui/accessible_factory.h"
#include "platform/ui/show_message.h"
#include "platform/single_instance.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/window_services.h"

namespace installer {

// Message boxes come first because a failure to load the templates, the last step, is told in one.
bool InstallInstallerServices() {
    platform::InstallMessageBoxWindows();
    platform::Services().keep(std::make_shared<ScopedSoundPlayer>([](Sound) { platform::Beep(); }));
    RegisterProgressBarAccessible();
    platform::RegisterFrameAccessible(MainDialog::staticMetaObject.className());
    platform::RegisterControlClass("ProgressBar", [](const platform::ControlTemplate&, QWidget* host) -> QWidget* {
        return new ProgressBar(host);
    });
    platform::RegisterControlClass("TargetEdit",
                                   [](const platform::ControlTemplate& control, QWidget* host) -> QWidget* {
                                       auto* edit = new TargetEdit(host);
                                       // A limit of 0 leaves the edit's own maximum in force.
                                       if (control.textLimit > 0) edit->setMaxLength(control.textLimit);
                                       return edit;
                                   });
    std::string error;
    if (!platform::LoadProgramResources(":/install/install.rc", &error)) {
        platform::ShowMessage(nullptr, error, "ERROR", platform::MessageIcon::Stop);
        return false;
    }
    return true;
}

int RunInstaller(int argc, char** argv) {
    // Declared before the application, so it is destroyed after it.
    platform::WindowServices services;
    QApplication application(argc, argv);
    application.setApplicationName("Install");
    if (!InstallInstallerServices()) return 0;
    // Held until RunInstaller returns, so the check covers the whole run.
    platform::SingleInstance instance("kivrolen-install");
    if (!instance.first()) {
        platform::ShowMessage(nullptr, "Install Program is already running.", "INFO",
                              platform::MessageIcon::Information);
        return 0;
    }
    // The manifest and the files to install lie beside the program.
    const QString directory = QCoreApplication::applicationDirPath();
    QDir::setCurrent(directory);
    MainDialog window(directory.toStdString());
    if (!window.create()) return 0;
    // Queued, so quit runs from the event loop after the emitting handler has returned; even a
    // signal sent before exec() takes effect once the loop starts.
    QObject::connect(&window, &MainDialog::quitPosted, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return application.exec();
}

}  // namespace installer
