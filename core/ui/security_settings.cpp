/*
 * Keeps the security settings in two places: the core's part of the program state, which
 * CurrentSecuritySettings answers, and a QSettings file. Loading and saving touch only the file,
 * PutInForce only the state and the clipboard's delay, so loaded or edited settings take effect
 * once they are handed to PutInForce.
 */
#include "core/ui/security_settings.h"

#include <QSettings>
#include <chrono>

#include "core/core_state.h"
#include "platform/ui/program_settings.h"
#include "platform/ui/secret_clipboard.h"

namespace core {

namespace {

const char* const IdleLockKey = "Security/IdleLockMinutes";
const char* const ScreenLockKey = "Security/LockOnScreenLock";
const char* const ClipboardKey = "Security/ClipboardClearSeconds";
const char* const HidePasswordsKey = "Security/HidePasswords";

// "true" or "false"; anything else is the default.
bool ReadFlag(const QSettings& file, const char* key, bool fallback) {
    const QString word = file.value(key).toString().toLower();
    // Case does not matter, so "TRUE" counts as true, but "1", "yes" and a missing key give the
    // fallback.
    return word == "true" || word == "false" ? word == "true" : fallback;
}

// Both limits are allowed values. With limits 0 and 60, "60" is kept, while "61", "-1", "abc" and
// a missing key give the fallback, not the nearest limit.
int ReadInt(const QSettings& file, const char* key, int low, int high, int fallback) {
    bool ok = false;
    const int value = file.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

SecuritySettings& Current() { return platform::BoundPart<CoreState>().security; }

}  // namespace

const SecuritySettings& CurrentSecuritySettings() { return Current(); }

// Takes the values as they come: ranges are checked only in LoadSecuritySettings.
void PutInForce(const SecuritySettings& settings) {
    Current() = settings;
    platform::ProgramClipboard().setClearDelay(std::chrono::seconds(settings.clipboardClearSeconds));
}

SecuritySettings LoadSecuritySettings() {
    const QSettings file = platform::ProgramSettings();
    const SecuritySettings defaults;
    SecuritySettings settings;
    settings.idleLockMinutes =
        ReadInt(file, IdleLockKey, 0, SecuritySettings::MaxIdleLockMinutes, defaults.idleLockMinutes);
    settings.lockOnScreenLock = ReadFlag(file, ScreenLockKey, defaults.lockOnScreenLock);
    settings.hidePasswords = ReadFlag(file, HidePasswordsKey, defaults.hidePasswords);
    settings.clipboardClearSeconds = ReadInt(file, ClipboardKey, SecuritySettings::MinClipboardClearSeconds,
                                             SecuritySettings::MaxClipboardClearSeconds, defaults.clipboardClearSeconds);
    return settings;
}

bool SaveSecuritySettings(const SecuritySettings& settings) {
    QSettings file = platform::ProgramSettings();
    file.setValue(IdleLockKey, settings.idleLockMinutes);
    file.setValue(ScreenLockKey, settings.lockOnScreenLock);
    file.setValue(ClipboardKey, settings.clipboardClearSeconds);
    file.setValue(HidePasswordsKey, settings.hidePasswords);
    // setValue changes the settings in memory; sync writes them out now, so that status can tell
    // of a failed write.
    file.sync();
    return file.status() == QSettings::NoError;
}

std::string SecuritySettingsPath() { return platform::ProgramSettings().fileName().toStdString(); }

}  // namespace core
