#pragma once
// What the book's own files have no room for: when the book locks itself, how long
// a copied password stays on the clipboard and whether the pages hide passwords. Kept in the user's configuration directory
// ("kivrolen/kivrolen.ini"), read at start-up and written when the Security dialog
// ends with OK.
#include <string>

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

// The settings the whole program reads.
const SecuritySettings& CurrentSecuritySettings();
// Makes them the program's: the clipboard and the lock follow at once.
void PutInForce(const SecuritySettings& settings);

// From the settings file; a missing or out-of-range value is its default.
SecuritySettings LoadSecuritySettings();
// False when the file could not be written.
bool SaveSecuritySettings(const SecuritySettings& settings);
// Where they are kept.
std::string SecuritySettingsPath();

}  // namespace core
