#pragma once
// The password prompt shown while a book is being opened (ENTERPASS_DLG). It has no
// owner and no close command: OK hands over the typed text, Esc gives nothing.
#include <optional>

#include "core/secure_text.h"
#include "platform/ui/dialog.h"

namespace core {

inline constexpr int EnterPasswordEdit = 100;

class EnterPasswordDialog : public platform::Dialog {
    Q_OBJECT
public:
    EnterPasswordDialog();

    // The text typed when the dialog ended with OK; none after Esc.
    std::optional<SecureText> takeTyped();

protected:
    void setupWindow() override;
    void okPressed() override;
    void cancelPressed() override;

private:
    std::optional<SecureText> typed_;
};

// Runs the prompt once: the typed text after OK, none after Esc.
std::optional<SecureText> EnterBookPassword();

// Makes EnterBookPassword the prompt that AskBookPassword shows (at start-up).
void InstallPasswordEntry();

}  // namespace core
