/*
 * Runs the password dialog from set-up to result. Generate checks the length, reads the radio
 * buttons, fills the list and proposes the last password; Add replaces that proposal with the
 * selected list entry, and OK stores the field's text as the result. The length check is shared by
 * Generate, canClose, the Tab key and a delayed check after focus loss. Two flags,
 * lengthCheckShown_ and checkPending_, keep these routes from opening the message box on top of
 * each other.
 */
#include "entry_aids/ui/generate_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <initializer_list>

#include "entry_aids/password_generator.h"
#include "platform/ui/show_message.h"
#include "platform/ui/control_id.h"
#include "platform/ui/control_text.h"
#include "platform/ui/help_reference.h"

namespace entry_aids {

namespace {

const std::string RangeMessage = "Value is not in the range " + std::to_string(MinPasswordLength) + " to " +
                                 std::to_string(MaxPasswordLength) + ".";
constexpr const char* NoRandomSourceMessage =
    "The system's random number source cannot be used. No passwords were generated.";

// The id of the control that `widget` is or is a part of.
int ControlIdAround(const QWidget* widget, const QWidget* window) {
    // The focus may sit on an inner part without an id, such as a list's viewport, so the parents
    // are climbed until one has an id. The window itself is not asked, and 0 means none was found.
    for (; widget != nullptr && widget != window; widget = widget->parentWidget()) {
        if (int id = platform::ControlId(widget)) return id;
    }
    return 0;
}

}  // namespace

GenerateDialog::GenerateDialog(QWidget* owner) : platform::Dialog(owner, "GENERATE_DLG") {}

void GenerateDialog::setupWindow() {
    // Both radio groups share this window as parent; each needs a group of its own,
    // or a character set would clear the count.
    auto group = [this](std::initializer_list<int> ids) {
        // A QButtonGroup is exclusive by default, so checking one of its buttons clears only the
        // others in the same group.
        auto* buttons = new QButtonGroup(this);
        for (int id : ids) {
            buttons->addButton(controlAs<QAbstractButton>(id));
        }
    };
    group({GenerateOneButton, GenerateFiveButton, GenerateTenButton});
    group({UpperCaseButton, LettersButton, LettersAndDigitsButton, PrintableButton});
    setChecked(GenerateOneButton, true);
    setChecked(UpperCaseButton, true);
    lengthEdit_ = controlAs<QLineEdit>(PasswordLengthEdit);
    // The validator only limits which characters can be typed. It lets through an empty field, "+"
    // or "999", so the range still needs validateLength.
    lengthEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9+]*"), lengthEdit_));
    lengthEdit_->installEventFilter(this);
}

void GenerateDialog::command(int id) {
    switch (id) {
        case GenerateButton: generate(); break;
        case AddButton: takeSelectedEntry(); break;
        case GenerateHelpButton: platform::ShowHelp(this, "GENERATE_HLP"); break;
        default: platform::Dialog::command(id); break;
    }
}

void GenerateDialog::okPressed() {
    // Stored before the base class handles OK. No other path sets result_, so it stays empty after
    // Cancel.
    result_ = controlText(SelectedPasswordEdit);
    platform::Dialog::okPressed();
}

bool GenerateDialog::canClose() { return validateLength(); }

bool GenerateDialog::validateLength() {
    // Without a length field, as before setupWindow has run, there is nothing to check and the
    // answer is true.
    if (lengthEdit_ == nullptr || PasswordLengthFrom(lengthEdit_->text().toStdString())) return true;
    // The box takes the focus from the dialog while it is open. The flag tells eventFilter and the
    // delayed check that this focus loss is no reason for a second box.
    lengthCheckShown_ = true;
    platform::ShowMessage(this, RangeMessage, "Validator", platform::MessageIcon::Exclamation);
    lengthCheckShown_ = false;
    lengthEdit_->setFocus(Qt::OtherFocusReason);
    return false;
}

bool GenerateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lengthEdit_) return platform::Dialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab leaves the field only with a length in range.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !validateLength()) {
            // Returning true swallows the Tab, so the focus stays in the field that validateLength
            // has just given it back to.
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !lengthCheckShown_ && !checkPending_ &&
               focusWentToCheckedControl()) {
        // Checked once the focus change is over, so that the box does not open inside
        // the press that moved the focus. A check made meanwhile (a click on Generate)
        // has brought the focus back already.
        checkPending_ = true;
        // The conditions are tested again when the timer fires, since by then the dialog may be
        // hidden or the focus back in the field. With the dialog as context, the timer does
        // nothing once the dialog is destroyed.
        QTimer::singleShot(0, this, [this] {
            checkPending_ = false;
            if (!lengthCheckShown_ && isVisible() && QApplication::focusWidget() != lengthEdit_) validateLength();
        });
    }
    return false;
}

bool GenerateDialog::focusWentToCheckedControl() const {
    const QWidget* next = QApplication::focusWidget();
    // Another window (the box itself, another program) is no reason to check.
    if (next == nullptr || next == lengthEdit_ || next->window() != this) return false;
    const int id = ControlIdAround(next, this);
    // Moving to OK or Cancel schedules no check, so the user can press Cancel with a bad length
    // without first meeting the box.
    return id != platform::IdOk && id != platform::IdCancel;
}

void GenerateDialog::generate() {
    if (!validateLength()) return;
    auto* list = controlAs<QListWidget>(PasswordList);
    // The old entries go before the new ones are made, so a failed random source leaves an empty
    // list, while the Selected Password field keeps its text.
    list->clear();
    // Each radio group has one button checked from set-up on, so the last choice, here 10 and
    // below Printable, needs no test of its own.
    const int count = isChecked(GenerateOneButton) ? 1 : isChecked(GenerateFiveButton) ? 5 : 10;
    CharacterSet set = CharacterSet::Printable;
    if (isChecked(UpperCaseButton)) set = CharacterSet::UpperCase;
    else if (isChecked(LettersButton)) set = CharacterSet::Letters;
    else if (isChecked(LettersAndDigitsButton)) set = CharacterSet::LettersAndDigits;
    // validateLength has accepted this same text, so the fallback to the minimum only serves to
    // unwrap the optional.
    const int length = PasswordLengthFrom(lengthEdit_->text().toStdString()).value_or(MinPasswordLength);

    std::optional<std::vector<std::string>> passwords = GeneratePasswords(count, set, length);
    if (!passwords) {
        platform::ShowMessage(this, NoRandomSourceMessage, "ERROR", platform::MessageIcon::Stop);
        return;
    }
    for (const std::string& password : *passwords) list->addItem(QString::fromStdString(password));
    // The last password made is proposed: with five generated, the fifth goes into the field.
    if (!passwords->empty()) setControlText(SelectedPasswordEdit, QString::fromStdString(passwords->back()));
}

void GenerateDialog::takeSelectedEntry() {
    auto* list = controlAs<QListWidget>(PasswordList);
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // With no entry selected, the field keeps what it holds.
    if (!selected.isEmpty()) setControlText(SelectedPasswordEdit, selected.front()->text());
}

void GeneratePasswordFor(QWidget* owner, QWidget* passwordField) {
    GenerateDialog dialog(owner);
    // Without a target field the dialog still runs, but its result is dropped.
    if (dialog.execute() != platform::IdOk || passwordField == nullptr) return;
    platform::SetControlText(passwordField, dialog.result());
}

}  // namespace entry_aids
