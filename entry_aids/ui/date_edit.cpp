#include "entry_aids/ui/date_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "entry_aids/stored_date.h"
#include "entry_aids/ui/date_picture.h"
#include "entry_aids/ui/field_edit.h"
#include "platform/state_binding.h"
#include "platform/ui/show_message.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog.h"

namespace entry_aids {

namespace {
constexpr const char* PictureMessage = "Input does not conform to picture:\n    ##/##/##";

// Set while a date field tells the user of its text and takes the focus back. The box
// and the focus coming back take the focus from other fields, and no field checks
// itself for that: two bad dates would otherwise hand the focus to and fro forever.
class DateCheckScope {
public:
    DateCheckScope() = default;
    DateCheckScope(const DateCheckScope&) = delete;
    DateCheckScope& operator=(const DateCheckScope&) = delete;

    static bool Shown() { return platform::BoundPartIfAny<DateCheckScope>() != nullptr; }

private:
    platform::PartBinding<DateCheckScope> binding_{*this};
};

// The id of the control that `widget` is or is a part of (the edit of a combo box).
int ControlIdAround(const QWidget* widget, const QWidget* window) {
    for (; widget != nullptr && widget != window; widget = widget->parentWidget()) {
        if (int id = platform::ControlId(widget)) return id;
    }
    return 0;
}
}  // namespace

DateEdit::DateEdit(QWidget* parent, const std::string& helpReference) : QLineEdit(parent) {
    fieldEdit_ = FieldEdit::Attach(this, static_cast<int>(StoredDateLength), helpReference);
}

void DateEdit::SetStoredDate(const std::string& storedDate) {
    std::string shown = storedDate;
    DateToDisplay(shown);
    given_ = QString::fromStdString(shown);
    // A damaged Date longer than the field (only a data file can hold one) shows whole,
    // so that the page shows what the record holds.
    setMaxLength(std::max(static_cast<int>(StoredDateLength), static_cast<int>(given_.size())));
    setText(given_);
}

std::string DateEdit::storedDate() const {
    std::string stored = text().toStdString();
    DateToStorage(stored);
    return stored;
}

bool DateEdit::validate() {
    // What the user typed is judged; a stored text shown as it is (a damaged Date from
    // the file) is no reason to hold the user on the page.
    if (text() == given_ || ConformsToDatePicture(text().toStdString())) return true;
    DateCheckScope scope;
    platform::ShowMessage(window(), PictureMessage, "Validator", platform::MessageIcon::Exclamation);
    setFocus(Qt::OtherFocusReason);
    return false;
}

bool DateEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab goes on to the next control only from a text that conforms.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !validate()) {
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed.at(0).isPrint();
    const bool atEnd = !hasSelectedText() && cursorPosition() == text().size();
    if (!printable || !atEnd) {
        // Backspace, moves and changes inside the text are taken as they come; the
        // check on leaving judges the result.
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    const char16_t c = typed.at(0).unicode();
    if (c > 0x7F) return;
    const std::string before = text().toStdString();
    std::optional<std::string> after = TypeAtEndOfDate(before, static_cast<char>(c));
    if (!after) return;
    insert(QString::fromStdString(after->substr(before.size())));
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (DateCheckScope::Shown() || checkPending_ || !focusWentToCheckedControl()) return;
    // Checked once the focus change is over, so that the box does not open inside the
    // press that moves the focus (the pressed button would take the next release).
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        if (!DateCheckScope::Shown() && isVisible()) validate();
    });
}

bool DateEdit::focusWentToCheckedControl() const {
    const QWidget* next = QApplication::focusWidget();
    // Another window (the box itself, another program) is no reason to check.
    if (next == nullptr || next == this || next->window() != window()) return false;
    const int id = ControlIdAround(next, window());
    return id != platform::IdOk && id != platform::IdCancel;
}

}  // namespace entry_aids
