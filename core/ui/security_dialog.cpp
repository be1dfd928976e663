/*
 * Edits a copy of the security settings and hands it back only when both numbers are in range and
 * the dialog ends with OK. The controls are filled from the copy, checked through numberIn, and
 * read back in okPressed. Putting the result in force and saving it is a separate step,
 * KeepSecuritySettings, which the caller takes later.
 */
#include "core/ui/security_dialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "platform/ui/show_message.h"
#include "platform/ui/help_reference.h"

namespace core {

SecurityDialog::SecurityDialog(QWidget* owner, SecuritySettings& settings)
    : platform::Dialog(owner, "SECURITY_DLG"), settings_(settings) {}

void SecurityDialog::setupWindow() {
    for (int id : {IdleLockEdit, ClipboardClearEdit}) {
        auto* edit = controlAs<QLineEdit>(id);
        // The pattern admits digits or an empty field; the range is left to numberIn.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    }
    for (int id : {IdleLockEdit, ScreenLockCheckBox, ClipboardClearEdit, HidePasswordsCheckBox}) {
        platform::SetHelpReference(control(id), std::to_string(id));
    }
    setControlText(IdleLockEdit, QString::number(settings_.idleLockMinutes));
    setChecked(ScreenLockCheckBox, settings_.lockOnScreenLock);
    setControlText(ClipboardClearEdit, QString::number(settings_.clipboardClearSeconds));
    setChecked(HidePasswordsCheckBox, settings_.hidePasswords);
}

void SecurityDialog::command(int id) {
    if (id == SecurityHelpButton) platform::ShowHelp(this, "SECURITY_HLP");
    else platform::Dialog::command(id);
}

std::optional<int> SecurityDialog::numberIn(int id, int low, int high) {
    bool ok = false;
    const int value = controlText(id).toInt(&ok);
    // An empty field, or a number too large for an int, leaves ok false and gets the range message
    // too. A 0 passes for the idle lock but not for the clipboard, whose lowest value is 1.
    if (ok && value >= low && value <= high) return value;
    platform::ShowMessage(this, "Value is not in the range " + std::to_string(low) + " to " + std::to_string(high) + ".",
                          "Validator", platform::MessageIcon::Exclamation);
    control(id)->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

bool SecurityDialog::canClose() {
    // The second field is checked only if the first passes, so one message shows at a time.
    return numberIn(IdleLockEdit, 0, SecuritySettings::MaxIdleLockMinutes) &&
           numberIn(ClipboardClearEdit, SecuritySettings::MinClipboardClearSeconds,
                    SecuritySettings::MaxClipboardClearSeconds);
}

void SecurityDialog::okPressed() {
    // The conversions below ignore failure, so they depend on this check.
    if (!canClose()) return;
    settings_.idleLockMinutes = controlText(IdleLockEdit).toInt();
    settings_.lockOnScreenLock = isChecked(ScreenLockCheckBox);
    settings_.clipboardClearSeconds = controlText(ClipboardClearEdit).toInt();
    settings_.hidePasswords = isChecked(HidePasswordsCheckBox);
    endDialog(platform::IdOk);
}

bool ShowSecurityDialog(QWidget* owner, SecuritySettings& settings) {
    SecuritySettings edited = settings;
    SecurityDialog dialog(owner, edited);
    if (dialog.execute() != platform::IdOk) return false;
    settings = edited;
    return true;
}

void KeepSecuritySettings(QWidget* owner, const SecuritySettings& settings) {
    // Comes before the write, so the settings apply even if saving fails.
    PutInForce(settings);
    if (!SaveSecuritySettings(settings)) {
        platform::ShowMessage(owner, "The security settings cannot be saved to\r" + SecuritySettingsPath(), "ERROR",
                              platform::MessageIcon::Exclamation);
    }
}

}  // namespace core
