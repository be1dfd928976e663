#pragma once
// What the book's own files have no room for: when the book locks itself, how long
// a copied password stays on the clipboard and whether the pages hide passwords. Kept in the user's configuration directory
// ("kivrolen/kivrolen.ini"), read at start-up and written when the Security dialog
// ends with OK.
#include <string>

#include "core/security_settings.h"

namespace core {

// The settings the whole program reads (the core's part of the program state).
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
