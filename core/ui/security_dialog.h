#pragma once
// "SECURITY" (SECURITY_DLG), opened from the Options dialog: when the book locks itself,
// how long a copied password stays on the clipboard and whether the pages hide passwords. Like the password, what it
// accepts waits for the Options dialog's OK.
#include <QWidget>
#include <optional>

#include "core/ui/security_settings.h"
#include "platform/ui/dialog.h"

namespace core {

inline constexpr int IdleLockEdit = 301;
inline constexpr int ScreenLockCheckBox = 302;
inline constexpr int ClipboardClearEdit = 303;
inline constexpr int HidePasswordsCheckBox = 304;
inline constexpr int SecurityHelpButton = 998;

class SecurityDialog : public platform::Dialog {
    Q_OBJECT
public:
    SecurityDialog(QWidget* owner, SecuritySettings& settings);

    void command(int id) override;

protected:
    void setupWindow() override;
    bool canClose() override;
    void okPressed() override;

private:
    // The number in an edit when it lies in the range; otherwise the range message,
    // the focus back in the edit, and nothing.
    std::optional<int> numberIn(int id, int low, int high);

    SecuritySettings& settings_;
};

// Runs the dialog on `settings`; true, and `settings` changed, when it ended with OK
// (both numbers in range).
bool ShowSecurityDialog(QWidget* owner, SecuritySettings& settings);
// Puts the settings in force and writes them to their file; a failed write is told.
void KeepSecuritySettings(QWidget* owner, const SecuritySettings& settings);

}  // namespace core
