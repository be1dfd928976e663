/*
 * Asks for a new book password and decides whether the dialog may end with it. setupWindow puts a
 * guard on the three edits, canClose takes the typed texts out of those guards and hands them to
 * CheckPasswordChange, and a refusal keeps the dialog open for another try.
 */
#include "core/ui/password_dialog.h"

#include <QLineEdit>

#include "core/book_password.h"
#include "core/ui/typed_password.h"
#include "platform/ui/show_message.h"

namespace core {

PasswordDialog::PasswordDialog(QWidget* owner) : platform::Dialog(owner, "PASSWORD_DLG") {}

void PasswordDialog::setupWindow() {
    NoOldPassword = !HasBookPassword();
    // The guards must be in place before anything is typed: TakeTypedPassword gives an empty text
    // for an unguarded edit.
    for (int id : {OldPasswordEdit, NewPasswordEdit, ConfirmPasswordEdit}) GuardPasswordEdit(controlAs<QLineEdit>(id));
    if (NoOldPassword) {
        enableControl(OldPasswordEdit, false);
        enableControl(OldPasswordLabel, false);
    }
    control(NoOldPassword ? NewPasswordEdit : OldPasswordEdit)->setFocus(Qt::OtherFocusReason);
}

bool PasswordDialog::canClose() {
    // Each text leaves its edit as soon as it is read; on an error the edits are
    // therefore already empty, as the user must type all three again.
    const SecureText oldPassword = TakeTypedPassword(controlAs<QLineEdit>(OldPasswordEdit));
    const SecureText newPassword = TakeTypedPassword(controlAs<QLineEdit>(NewPasswordEdit));
    const SecureText confirmation = TakeTypedPassword(controlAs<QLineEdit>(ConfirmPasswordEdit));
    if (CheckPasswordChange(oldPassword, newPassword, confirmation, NoOldPassword)) {
        return true;
    }
    platform::ShowMessage(this, PasswordChangeErrorText, "ERROR", platform::MessageIcon::Information);
    control(NoOldPassword ? NewPasswordEdit : OldPasswordEdit)->setFocus(Qt::OtherFocusReason);
    return false;
}

void PasswordDialog::cancelPressed() {
    // Wipes what was typed before the dialog ends without a check.
    emptyEdits();
    platform::Dialog::cancelPressed();
}

void PasswordDialog::emptyEdits() {
    for (int id : {OldPasswordEdit, NewPasswordEdit, ConfirmPasswordEdit}) {
        // The returned text is dropped on purpose; taking it is what wipes the guard.
        TakeTypedPassword(controlAs<QLineEdit>(id));
    }
}

bool ShowPasswordDialog(QWidget* owner) {
    // Clearing first means that a password accepted earlier is lost when the dialog is opened
    // again and cancelled.
    BookPassword().PendingPassword.clear();
    PasswordDialog dialog(owner);
    return dialog.execute() == platform::IdOk;
}

}  // namespace core
