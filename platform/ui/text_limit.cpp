#include "platform/ui/text_limit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace platform {

void LimitPlainText(QPlainTextEdit* edit, int maxCharacters) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxCharacters] {
        QString text = edit->toPlainText();
        if (text.size() <= maxCharacters) return;
        // Refuse what went over the limit: the characters just typed before the caret,
        // or the end of a text that was set as a whole.
        QTextCursor cursor = edit->textCursor();
        int position = cursor.position();
        int excess = static_cast<int>(text.size()) - maxCharacters;
        if (position < excess) position = static_cast<int>(text.size());
        cursor.setPosition(position - excess);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}

}  // namespace platform
