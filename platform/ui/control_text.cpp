/*
 * Reads and writes a control's text and check state by trying casts to the widget classes that can
 * stand for it. A cast of null gives null, so a missing or unsuitable control yields an empty text
 * or false, and setting it does nothing.
 */
#include "platform/ui/control_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "platform/ui/shade_control.h"

namespace platform {

QString ControlText(const QWidget* control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control)) {
        // Line breaks come out as "\r\n", the way books and reports hold them; the raw
        // text keeps what the plain text would change (a no-break space).
        QString raw = text->document()->toRawText();
        const QString lineBreak = QStringLiteral("\r\n");
        // The raw text parts blocks with U+2029 and lines within a block with U+2028, and both
        // become two characters: "a", a break and "b" come out as 4 characters.
        raw.replace(QChar(QChar::ParagraphSeparator), lineBreak).replace(QChar(QChar::LineSeparator), lineBreak);
        return raw;
    }
    if (auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* shade = qobject_cast<const ShadeControl*>(control)) return shade->caption();
    return {};
}

// For a combo box the text goes to its edit line and no list item is selected by it.
void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) plain->setPlainText(text);
    else if (auto* box = qobject_cast<QComboBox*>(control)) box->setEditText(text);
    else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
}

bool IsControlChecked(const QWidget* control) {
    auto* button = qobject_cast<const QAbstractButton*>(control);
    return button != nullptr && button->isChecked();
}

// Radio buttons with the same parent are auto-exclusive, so checking one clears the others. A
// plain push button is not checkable and ignores the call.
void SetControlChecked(QWidget* control, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setChecked(checked);
}

}  // namespace platform
