/*
 * Changes how an existing edit behaves by filtering its events instead of subclassing it. Attach
 * checks the widget's type, sets the limit, colours and help reference, and installs the filter;
 * from then on eventFilter sees each event before the edit does. For focus and typed keys it runs
 * the edit's own handling first through deliver, then adds its part and swallows the event. Short
 * texts and double clicks are reported through queued calls, so receivers run after the current
 * event is done, while focus loss is reported directly.
 */
#include "entry_aids/ui/field_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "appearance/ui/qt_color.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/text_limit.h"

namespace entry_aids {

namespace {
constexpr appearance::ColorPair BlackOnWhite{appearance::RgbColor(0, 0, 0),
                                             appearance::RgbColor(255, 255, 255)};

// Characters, not UTF-16 units: a character outside the basic plane is one.
int CharacterCount(const QString& text) {
    // A surrogate pair is two units but one character, so its low half is left out: "a" followed
    // by one pair has 3 units and 1 low surrogate, which gives 2.
    const auto lowSurrogates = std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
    return static_cast<int>(text.size() - lowSurrogates);
}
}  // namespace

FieldEdit::FieldEdit(QWidget* edit, QWidget* mouseTarget)
    : QObject(edit), edit_(edit), mouseTarget_(mouseTarget), colors_(BlackOnWhite) {}

FieldEdit* FieldEdit::Attach(QWidget* edit, int textLimit, const std::string& helpReference) {
    // A second filter would deliver each key twice, so the existing attachment is returned and the
    // new limit and help reference are ignored.
    if (FieldEdit* existing = Of(edit)) return existing;
    auto* line = qobject_cast<QLineEdit*>(edit);
    auto* multiLine = qobject_cast<QPlainTextEdit*>(edit);
    if (line == nullptr && multiLine == nullptr) return nullptr;

    // A multi-line edit gets its mouse events on its viewport.
    auto* field = new FieldEdit(edit, multiLine != nullptr ? multiLine->viewport() : edit);
    if (textLimit > 0) {
        if (line != nullptr) line->setMaxLength(textLimit);
        else platform::LimitPlainText(multiLine, textLimit);
    }
    edit->installEventFilter(field);
    // For a line edit the target is the edit itself, which has the filter already.
    if (field->mouseTarget_ != edit) field->mouseTarget_->installEventFilter(field);
    field->applyColors();
    platform::SetHelpReference(edit, helpReference.empty() ? std::to_string(platform::ControlId(edit))
                                                           : helpReference);
    return field;
}

// The parent-child link is the only record of an attachment. The search stays with direct
// children, so a field edit on a nested widget is not mistaken for this one's.
FieldEdit* FieldEdit::Of(const QWidget* edit) {
    return edit == nullptr ? nullptr : edit->findChild<FieldEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

void FieldEdit::takeColorPair(const appearance::ColorPair& pair) {
    if (pair == colors_) return;
    colors_ = pair;
    applyColors();
}

void FieldEdit::applyColors() {
    QPalette palette = edit_->palette();
    // The Disabled group is left alone, so a disabled edit keeps its usual look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, appearance::ToQColor(colors_.text));
        palette.setColor(group, QPalette::Base, appearance::ToQColor(colors_.background));
    }
    // A new palette repaints the edit (and the viewport of a multi-line one).
    edit_->setPalette(palette);
}

int FieldEdit::id() const { return platform::ControlId(edit_); }

bool FieldEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == mouseTarget_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The id is read now, and with this object as context the call is dropped if the field
            // edit is destroyed before it runs.
            QMetaObject::invokeMethod(this, [this, id = id()] { emit doubleClicked(id); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (watched != edit_) return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            // A line edit selects everything when tabbed into; the start wins.
            deliver(event);
            caretToStart();
            return true;
        case QEvent::FocusOut:
            emit focusLost(id());
            return false;
        case QEvent::KeyPress:
            return keyPressed(static_cast<QKeyEvent*>(event));
        default:
            return false;
    }
}

// Calling event() directly passes by the event filters, so this does not re-enter eventFilter. The
// caller must then return true, or the edit would handle the same event a second time.
void FieldEdit::deliver(QEvent* event) {
    // QObject::event is public; the edit's own handling runs as if unfiltered.
    static_cast<QObject*>(edit_)->event(event);
}

bool FieldEdit::keyPressed(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // This has to come before delivery: with the selection gone, the edit inserts the new line
    // after the selected text instead of replacing it.
    if (enter && qobject_cast<QPlainTextEdit*>(edit_) != nullptr) collapseSelectionToEnd();
    // Arrow keys carry no text and take the normal path. Backspace does carry a control character,
    // so it counts as typed and can lead to a short-length report.
    const bool typed = !event->text().isEmpty() && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab;
    if (!typed) return false;
    deliver(event);
    // A key the edit left alone (Enter in a line edit) goes on to the window.
    if (!event->isAccepted()) return true;
    const int length = shortLength();
    if (length >= 0) {
        QMetaObject::invokeMethod(
            this, [this, id = id(), length] { emit lengthBecameShort(id, length); }, Qt::QueuedConnection);
    }
    return true;
}

void FieldEdit::caretToStart() {
    if (auto* line = qobject_cast<QLineEdit*>(edit_)) {
        line->setCursorPosition(0);
        line->deselect();
    } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(edit_)) {
        QTextCursor cursor = multiLine->textCursor();
        cursor.movePosition(QTextCursor::Start);
        multiLine->setTextCursor(cursor);
    }
}

void FieldEdit::collapseSelectionToEnd() {
    auto* multiLine = static_cast<QPlainTextEdit*>(edit_);
    QTextCursor cursor = multiLine->textCursor();
    if (!cursor.hasSelection()) return;
    cursor.setPosition(cursor.selectionEnd());
    multiLine->setTextCursor(cursor);
}

int FieldEdit::shortLength() const {
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(edit_)) {
        text = line->text();
    } else {
        // Up to 2 units must pass this test, because a single character may be a surrogate pair:
        // its document count is 3, less 1 is 2, and the check below still finds length 1.
        const auto* multiLine = static_cast<QPlainTextEdit*>(edit_);
        // The document counts a paragraph end more than the text holds; a long text
        // is not copied out on every key.
        if (multiLine->document()->characterCount() - 1 > 2) return -1;
        text = multiLine->toPlainText();
    }
    const int length = CharacterCount(text);
    return length <= 1 ? length : -1;
}

}  // namespace entry_aids
