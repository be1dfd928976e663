/*
 * Shows the welcome window and runs one installation from it. The OK button, through command,
 * leads to install, which reads the manifest, runs InstallDialog on it and reports the result.
 * Cancel, Esc, the close box and the end of install all emit quitPosted, which ends the program.
 */
#include "installer/ui/main_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "installer/beep.h"
#include "installer/ui/install_dialog.h"
#include "installer/ui/installer_colors.h"
#include "installer/ui/title_picture.h"
#include "platform/ui/show_message.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/program_resources.h"

namespace installer {

MainDialog::MainDialog(std::string installerDirectory)
    : platform::ChildWindow(nullptr, "MAIN1_DLG"), installerDirectory_(std::move(installerDirectory)) {}

void MainDialog::setupWindow() {
    // The layout is used directly, so the dialog templates must be loaded before this window is
    // created.
    const platform::DialogTemplate* layout = platform::ProgramResources().dialog(resourceName());
    // CustomizeWindowHint drops the default frame, leaving just the hints listed; maximizing is
    // not among them, in keeping with the fixed size. Changing the flags hides a widget, so the
    // window has to be shown afterwards.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromStdString(layout->caption));
    setFixedSize(size());
    // The template's position is in dialog units, which depend on the font. Only the corner is
    // wanted, hence the zero size.
    move(platform::DialogUnitsToPixels(font(), layout->x, layout->y, 0, 0).topLeft());
    // Beneath the texts, which stand on the picture's cyan where they meet it.
    auto* picture = new TitlePicture(this);
    picture->lower();
}

void MainDialog::command(int id) {
    if (id == platform::IdOk) install();
    else if (id == platform::IdCancel) emit quitPosted();
}

void MainDialog::install() {
    platform::FileReading<Manifest> read = ReadManifest(installerDirectory_);
    if (read.outcome.status == platform::FileStatus::Read) {
        // Stored before the dialog is built, since the dialog keeps a reference to `manifest_`.
        manifest_ = std::move(read.value);
        int result = platform::IdCancel;
        {
            // Destroyed before the last message, so that its timer copies nothing more.
            InstallDialog dialog(this, manifest_, installerDirectory_);
            result = dialog.execute();
        }
        if (result == platform::IdOk) {
            PlaySound(Sound::Exclamation);
            // IdOk implies that ValidateTarget accepted the manifest, so a first component exists
            // to name the group.
            platform::ShowMessage(nullptr,
                                  "The application installed on your hard disk! Open Program Manager and "
                                  "double-click on the program icon in the " +
                                      manifest_.components.front().GroupName + " Group.",
                                  "INFORMATION", platform::MessageIcon::Exclamation);
        } else {
            PlaySound(Sound::Stop);
            platform::ShowMessage(nullptr, "Installation failed! Aborting the Installation program.", "INFO",
                                  platform::MessageIcon::Stop);
        }
    } else {
        PlaySound(Sound::Stop);
        // Each status other than Read must arrive with a message, as the optional is dereferenced
        // here.
        const platform::Message& box = *read.outcome.message;
        platform::ShowMessage(nullptr, box.text, box.caption, box.icon);
    }
    // Cleared only now: the dialog is gone and the group name has been shown.
    manifest_ = Manifest{};
    emit quitPosted();
}

void MainDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), InstallerCyan);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    // Esc is the Cancel button, as in every dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        command(platform::IdCancel);
        return;
    }
    platform::ChildWindow::keyPressEvent(event);
}

void MainDialog::closeEvent(QCloseEvent* event) {
    // The close box is the Cancel button.
    event->accept();
    // Goes through command, so closing the window ends the program just as the button does.
    command(platform::IdCancel);
}

}  // namespace installer
