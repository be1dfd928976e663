/*
 * Asks for the book's password in a modal prompt and moves the typed text from the edit through
 * typed_ to the caller. OK fills typed_, cancelling empties it, and EnterBookPassword takes it
 * only after OK.
 */
#include "core/ui/enter_password_dialog.h"

#include <QLineEdit>

#include "core/book_password.h"
#include "core/ui/typed_password.h"
#include "platform/ui/window_services.h"

namespace core {

EnterPasswordDialog::EnterPasswordDialog() : platform::Dialog(nullptr, "ENTERPASS_DLG") {}

void EnterPasswordDialog::setupWindow() {
    typed_.reset();
    auto* edit = controlAs<QLineEdit>(EnterPasswordEdit);
    GuardPasswordEdit(edit);
    edit->setFocus(Qt::OtherFocusReason);
}

std::optional<SecureText> EnterPasswordDialog::takeTyped() {
    std::optional<SecureText> taken = std::move(typed_);
    // A moved-from optional still counts as holding a value, so this reset is what makes a second
    // call return none.
    typed_.reset();
    return taken;
}

void EnterPasswordDialog::okPressed() {
    typed_ = TakeTypedPassword(controlAs<QLineEdit>(EnterPasswordEdit));
    endDialog(platform::IdOk);
}

void EnterPasswordDialog::cancelPressed() {
    // Whatever was typed before Esc is dropped as well.
    TakeTypedPassword(controlAs<QLineEdit>(EnterPasswordEdit));
    typed_.reset();
    endDialog(platform::IdCancel);
}

std::optional<SecureText> EnterBookPassword() {
    EnterPasswordDialog dialog;
    if (dialog.execute() != platform::IdOk) return std::nullopt;
    return dialog.takeTyped();
}

void InstallPasswordEntry() {
    platform::Services().keep(std::make_shared<ScopedPasswordEntry>(EnterBookPassword));
}

}  // namespace core
