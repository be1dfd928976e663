/*
 * Runs the installation from the typed target to the last file. okPressed has ValidateTarget check
 * the text, then fills the plan, resets the state and starts the timer; each tick hands both to
 * CopyStep. The dialog is also CopyStep's host, so progress, captions, messages and the ending
 * come back through its private overrides.
 */
#include "installer/ui/install_dialog.h"

#include <QPainter>
#include <QTimerEvent>

#include "installer/target.h"
#include "installer/ui/installer_colors.h"
#include "installer/ui/progress_bar.h"
#include "platform/ui/show_message.h"

namespace installer {

// `manifest` is kept by reference, so the caller's object must outlive the dialog.
InstallDialog::InstallDialog(QWidget* owner, const Manifest& manifest, std::string installerDirectory)
    : platform::Dialog(owner, "INSTALL_DLG"), manifest_(manifest), installerDirectory_(std::move(installerDirectory)) {}

void InstallDialog::setupWindow() {
    setProgress(0);
    setControlText(TargetId, QString::fromStdString(manifest_.DefaultTarget));
    setControlText(MessageId,
                   "The program will be installed to the directory listed below. If you want to install the program "
                   "to a different directory than the one listed, change it now. Press Continue button to proceed "
                   "or Exit Installation button to abort the Installer.");
}

void InstallDialog::okPressed() {
    const std::string target = TargetText(controlText(TargetId).toStdString());
    switch (ValidateTarget(target, manifest_, platform::BoxesOwnedBy(this))) {
        case TargetCheck::Invalid: endDialog(platform::IdCancel); return;
        // The dialog stays open, so that the user can type another directory.
        case TargetCheck::Stay: return;
        case TargetCheck::Valid: break;
    }
    plan_.emplace(CopyPlan{manifest_, installerDirectory_, target});
    // front() is allowed here because ValidateTarget refuses a manifest without components.
    setCaption(manifest_.components.front().ComponentTitle);
    state_ = CopyState{};
    // The first file is copied one period after Continue, not at once.
    timer_.start(CopyPeriodMs, this);
    setProgress(4);
}

platform::MessageResult InstallDialog::tell(const platform::Message& message) {
    return platform::BoxesOwnedBy(this)(message);
}

void InstallDialog::copyStep() {
    // Without a plan, that is before a target has passed the check, a tick does nothing.
    if (plan_) CopyStep(*plan_, state_, *this);
}

void InstallDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) copyStep();
    else platform::Dialog::timerEvent(event);
}

void InstallDialog::done(int result) {
    // No file is copied once the dialog has ended.
    timer_.stop();
    platform::Dialog::done(result);
}

void InstallDialog::setProgress(int percent) {
    controlAs<ProgressBar>(ProgressId)->setValue(percent);
}

void InstallDialog::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// MainDialog takes IdOk for success and any other result for a failed installation, so this must
// be the only ending with IdOk.
void InstallDialog::finish() { endDialog(platform::IdOk); }

void InstallDialog::copyFailed() { endDialog(platform::IdCancel); }

void InstallDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), InstallerCyan);
}

}  // namespace installer
