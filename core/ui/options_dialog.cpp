/*
 * Lets the user change the summary columns, the date format and the book password, and applies the
 * choices after OK. ShowOptionsDialog turns the current options into a list of words, runs the
 * dialog on it, then applies the results and tells the reactions what changed. The order of that
 * list is shared by the dialog and its caller: the date buttons come first, the password check box
 * last. A new password waits in PendingPassword until a key is made from it.
 */
#include "core/ui/options_dialog.h"

#include <QComboBox>

#include "core/book_options.h"
#include "core/card_record.h"
#include "core/ui/password_dialog.h"
#include "core/ui/security_dialog.h"
#include "platform/ui/show_message.h"
#include "platform/ui/help_reference.h"

namespace core {

namespace {

// The lists of the first, second and third column, and what each shows before the
// options are applied.
constexpr std::array<int, 3> ColumnLists = {FirstColumnList, SecondColumnList, ThirdColumnList};
constexpr std::array<int, 3> PreselectedFields = {LockedDestinationField, TypeField, UserNameField};
// The lists' entries: every field but Notes, each at the position of its field index.
constexpr std::array<const char*, LastColumnField + 1> ColumnEntries = {
    "Date",       "Locked Destination", "Type",       "Category 1", "User Name",
    "Password 1", "Password 2",         "Password 3", "Expiry"};
// The exchanged controls, in the options file's order.
const std::vector<int> ExchangedControls = {DdMmYyButton, MmDdYyButton, YyMmDdButton, PasswordCheckBox};

}  // namespace

OptionsDialog::OptionsDialog(QWidget* owner, std::vector<uint16_t>& states)
    : platform::Dialog(owner, "OPTIONS_DLG"), states_(states) {}

void OptionsDialog::setupWindow() {
    const std::array<int16_t, 3>& stored = CurrentOptions().ColumnFieldsOption;
    columns_ = stored;
    for (std::size_t column = 0; column < ColumnLists.size(); ++column) {
        auto* list = controlAs<QComboBox>(ColumnLists[column]);
        for (const char* entry : ColumnEntries) list->addItem(QString::fromUtf8(entry));
        list->setCurrentIndex(PreselectedFields[column]);
        // A stored index of -1, or one past LastColumnField, is ignored and the preselected field
        // stays.
        if (stored[column] >= 0 && stored[column] <= LastColumnField) list->setCurrentIndex(stored[column]);
        // Read back from the list, so columns_ matches what is shown even where the stored index
        // was refused.
        columns_[column] = static_cast<int16_t>(list->currentIndex());
    }
    transferToControls(ExchangedControls, states_);
    // The size test must come first, since back() on an empty vector is undefined. The last word
    // belongs to the check box because PasswordCheckBox ends ExchangedControls.
    PasswordBoxOn = states_.size() == ExchangedControls.size() && states_.back() == 1;
    enableControl(SetPasswordButton, PasswordBoxOn);
    platform::SetHelpReference(control(SecurityButton), std::to_string(SecurityButton));
}

void OptionsDialog::command(int id) {
    if (id == PasswordCheckBox) {
        // PasswordBoxOn holds the state; the check box and the Set Password button are then made
        // to follow it.
        PasswordBoxOn = !PasswordBoxOn;
        setChecked(PasswordCheckBox, PasswordBoxOn);
        enableControl(SetPasswordButton, PasswordBoxOn);
    } else if (id == SetPasswordButton) {
        ShowPasswordDialog(this);
    } else if (id == SecurityButton) {
        // Opened a second time, the Security dialog starts from what it accepted before, not from
        // the settings in force.
        SecuritySettings settings = security_.value_or(CurrentSecuritySettings());
        if (ShowSecurityDialog(this, settings)) security_ = settings;
    } else {
        platform::Dialog::command(id);
    }
}

void OptionsDialog::okPressed() {
    // A ticked box without a password would promise a protection the book lacks.
    if (PasswordBoxOn && !HasBookPassword() && BookPassword().PendingPassword.empty()) {
        platform::ShowMessage(this, NoPasswordText, "PASSWORD", platform::MessageIcon::Exclamation);
        return;
    }
    for (std::size_t column = 0; column < ColumnLists.size(); ++column) {
        if (auto* list = controlAs<QComboBox>(ColumnLists[column]); list->currentIndex() >= 0) {
            columns_[column] = static_cast<int16_t>(list->currentIndex());
        }
    }
    // states_ refers to the caller's vector, so this is how ShowOptionsDialog gets the button
    // states.
    states_ = transferFromControls(ExchangedControls);
    platform::Dialog::okPressed();
}

bool ShowOptionsDialog(QWidget* owner, const OptionsReactions& reactions, unsigned long long opslimit,
                       std::size_t memlimit) {
    BookOptions& options = CurrentOptions();
    BookPasswordState& password = BookPassword();
    const std::array<int16_t, 3> previousColumns = options.ColumnFieldsOption;
    // The box starts from whether a password is required now, whatever state the options held.
    options.PasswordCheckState = password.PasswordRequired ? 1 : 0;
    std::vector<uint16_t> states;
    for (int16_t state : options.DateFormatStates) states.push_back(static_cast<uint16_t>(state));
    states.push_back(static_cast<uint16_t>(options.PasswordCheckState));

    OptionsDialog dialog(owner, states);
    if (dialog.execute() != platform::IdOk) {
        // A password accepted in the dialog dies with it.
        password.PendingPassword.clear();
        return false;
    }

    options.ColumnFieldsOption = dialog.chosenColumns();
    for (std::size_t i = 0; i < options.DateFormatStates.size(); ++i) {
        options.DateFormatStates[i] = static_cast<int16_t>(states[i]);
    }
    options.PasswordCheckState = static_cast<int16_t>(states[3]);

    bool changed = false;
    // Taken before the key is moved and PasswordRequired changes, because the tests further down
    // need the book's earlier state.
    const bool wasEncrypted = password.PasswordRequired && password.Key;
    // The key a new password replaces stays at hand for what was written under it.
    std::optional<BookKey> previousKey;
    const bool rekeying = !password.PendingPassword.empty();
    if (rekeying && password.Key) {
        previousKey.emplace(std::move(*password.Key));
        // Moving the key out leaves the optional engaged, so it is reset to read as having no key.
        password.Key.reset();
    }
    const bool rekeyed = rekeying && ApplyPendingPassword(platform::BoxesOwnedBy(owner), opslimit, memlimit);
    // When no new key could be made, the old one goes back into force.
    if (rekeying && !rekeyed) password.Key = std::move(previousKey);
    if (dialog.chosenSecurity()) {
        // The summary buttons show or hide their password columns at once.
        changed = dialog.chosenSecurity()->hidePasswords != CurrentSecuritySettings().hidePasswords;
        // Done after the comparison above, which needs the earlier settings still in force.
        KeepSecuritySettings(owner, *dialog.chosenSecurity());
    }
    if (options.ColumnFieldsOption != previousColumns) {
        const auto& c = options.ColumnFieldsOption;
        if (reactions.ShowColumnTitles) reactions.ShowColumnTitles(c[0], c[1], c[2]);
        changed = true;
    }
    const int16_t format = ChosenDateFormat(options.DateFormatStates);
    if (format != options.DateFormat) changed = true;
    options.DateFormat = format;
    password.PasswordRequired = options.PasswordCheckState == 1;
    if (wasEncrypted && !password.PasswordRequired) {
        platform::ShowMessage(owner, UnencryptedSaveText, "PASSWORD", platform::MessageIcon::Information);
    }
    // Runs for a new key, or when the box is newly ticked over a key already held. In the second
    // case, with no new password, rekeyed and wasEncrypted are both false and the reaction gets
    // nullptr.
    if (password.PasswordRequired && password.Key && (rekeyed || !wasEncrypted) && reactions.encryptionChanged) {
        reactions.encryptionChanged(previousKey ? &*previousKey : nullptr);
    }
    // Comes last, so the redraw finds the new columns, date format and password state in place.
    if (changed && reactions.showFirstSpread) reactions.showFirstSpread();
    return true;
}

}  // namespace core
