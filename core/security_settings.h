#pragma once
// When the book locks itself and how long a copied password stays on the clipboard:
// the program's, in its state (core/core_state.h); core/ui/security_settings.h reads and
// writes them in the user's configuration directory.

namespace core {

struct SecuritySettings {
    static constexpr int MaxIdleLockMinutes = 999;
    static constexpr int MinClipboardClearSeconds = 1;
    static constexpr int MaxClipboardClearSeconds = 999;

    // Minutes without input before the book locks; 0 never.
    int idleLockMinutes = 10;
    // The book locks when the desktop locks the screen.
    bool lockOnScreenLock = true;
    // Seconds until a copied password is cleared from the clipboard.
    int clipboardClearSeconds = 30;
    // Password fields show dots until they have the focus; summary buttons and the
    // quick record view never show a password.
    bool hidePasswords = false;
};

}  // namespace core
