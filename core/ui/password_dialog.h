#pragma once
// "Enter / Change Password" (PASSWORD_DLG), opened from the Options dialog. A new
// password is asked for twice; the old one too when the book already has one. The
// accepted password waits in PendingPassword until the Options dialog ends with OK.
#include "platform/ui/dialog.h"

namespace core {

inline constexpr int OldPasswordEdit = 100;
inline constexpr int NewPasswordEdit = 101;
inline constexpr int ConfirmPasswordEdit = 102;
inline constexpr int OldPasswordLabel = 103;

class PasswordDialog : public platform::Dialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* owner);

    // Opened while the book had no password: the old password is not asked for.
    bool NoOldPassword = false;

protected:
    void setupWindow() override;
    bool canClose() override;
    void cancelPressed() override;

private:
    void emptyEdits();
};

// Empties PendingPassword and runs the dialog; true when it ended with OK, leaving
// the new password in PendingPassword.
bool ShowPasswordDialog(QWidget* owner);

}  // namespace core
