/*
 * Keeps a typed password in a fixed array while the line edit shows asterisks. eventFilter catches
 * keys, pastes and input method text before the edit sees them, and insert and remove change the
 * array in step with the edit. The rule behind it is one array slot per mask character: length_
 * equals the edit's text length, so cursor and selection positions index typed_ directly. take()
 * turns the code points into UTF-8 and leaves both sides empty.
 */
#include "core/ui/typed_password.h"

#include <sodium.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QString>
#include <algorithm>

namespace core {

namespace {

constexpr QChar MaskCharacter = u'*';

// The UTF-8 bytes of one code point; answers their number.
int EncodeUtf8(char32_t c, char (&out)[4]) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    // For the euro sign, U+20AC, the three bytes are E2, 82 and AC: the top 4 bits, then two
    // groups of 6.
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

bool IsPrintable(const QString& text) {
    // isPrint is false for half of a surrogate pair, so surrogates are let through for characters
    // above U+FFFF. Control characters, such as the one Enter sends, are refused.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

}  // namespace

PasswordEditGuard::PasswordEditGuard(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit_->setText(QString());
    // Paths that would put text into the edit past the guard.
    edit_->setAcceptDrops(false);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->installEventFilter(this);
    // Any change the guard did not make (a program's setText) leaves both empty.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // insert and remove set length_ before the edit changes, so their own changes match here.
        // Emptying the edit calls this again with both lengths 0, which ends it.
        if (text.size() != length_) {
            wipe();
            if (!text.isEmpty()) edit_->setText(QString());
        }
    });
}

PasswordEditGuard::~PasswordEditGuard() { wipe(); }

void PasswordEditGuard::wipe() {
    // Unlike a plain fill, sodium_memzero is not dropped by the optimizer when the array is not
    // read again.
    sodium_memzero(typed_.data(), sizeof typed_);
    length_ = 0;
}

SecureText PasswordEditGuard::take() {
    SecureText taken;
    char bytes[4];
    // Only as many bytes as EncodeUtf8 reports are appended; the rest of the buffer may be left
    // from the character before.
    for (int i = 0; i < length_; ++i) taken.append(std::string_view(bytes, static_cast<std::size_t>(EncodeUtf8(typed_[i], bytes))));
    sodium_memzero(bytes, sizeof bytes);
    wipe();
    edit_->setText(QString());
    return taken;
}

void PasswordEditGuard::remove(int start, int count) {
    // The clamps keep start and count inside the typed text, so a position outside it removes less
    // or nothing.
    start = std::clamp(start, 0, length_);
    count = std::clamp(count, 0, length_ - start);
    // Closes the gap: removing 2 characters at 1 from "abcde" moves "de" forward and gives "ade".
    // The fill below then clears the two slots left over at the end.
    std::copy(typed_.begin() + start + count, typed_.begin() + length_, typed_.begin() + start);
    length_ -= count;
    std::fill(typed_.begin() + length_, typed_.end(), U'\0');
}

void PasswordEditGuard::insert(const QString& text) {
    int at = edit_->cursorPosition();
    if (edit_->hasSelectedText()) {
        at = edit_->selectionStart();
        // Only the array loses the selection here; the edit still has it until its own insert at
        // the end.
        remove(at, edit_->selectionLength());
    }
    at = std::clamp(at, 0, length_);
    // The array's 64 slots bound the text even when the edit would allow more. Characters past the
    // limit are dropped.
    const int limit = std::min(edit_->maxLength(), static_cast<int>(typed_.size()));
    int added = 0;
    for (qsizetype i = 0; i < text.size() && length_ + added < limit; ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A surrogate pair becomes one code point, and so takes one slot and one asterisk.
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Frees one slot by moving the tail right, from its end because the ranges overlap. With
        // "ac" and the cursor at 1, typing "b" moves "c" to slot 2 and puts "b" in slot 1.
        std::copy_backward(typed_.begin() + at + added, typed_.begin() + length_ + added,
                           typed_.begin() + length_ + added + 1);
        typed_[static_cast<std::size_t>(at + added)] = c;
        ++added;
    }
    // Must come before the edit's insert, whose textChanged would otherwise find the lengths
    // unequal and wipe everything.
    length_ += added;
    // The edit replaces its selection by as many mask characters.
    edit_->insert(QString(added, MaskCharacter));
}

bool PasswordEditGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                QString pasted = QGuiApplication::clipboard()->text();
                insert(pasted);
                return true;
            }
            // Edits the guard cannot follow are not made.
            for (QKeySequence::StandardKey blocked :
                 {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::DeleteStartOfWord,
                  QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
                if (key->matches(blocked)) return true;
            }
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
                // The edit removes its mask characters alike.
                if (edit_->hasSelectedText()) {
                    remove(edit_->selectionStart(), edit_->selectionLength());
                } else if (key->key() == Qt::Key_Backspace) {
                    // At the start of the text the count is 0, so nothing is removed.
                    remove(edit_->cursorPosition() - 1, edit_->cursorPosition() > 0 ? 1 : 0);
                } else {
                    remove(edit_->cursorPosition(), 1);
                }
                // Passes the key on, so that the edit deletes its own mask characters after the
                // array has changed.
                return false;
            }
            // Shortcuts with Control or Meta, and keys without printable text such as the arrows,
            // go on to the edit.
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && IsPrintable(key->text())) {
                insert(key->text());
                return true;
            }
            return false;
        }
        case QEvent::InputMethod: {
            auto* input = static_cast<QInputMethodEvent*>(event);
            // Only finished text is taken; text still being composed is swallowed and never
            // reaches the edit.
            if (!input->commitString().isEmpty()) insert(input->commitString());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection of another program.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        default:
            return false;
    }
}

void GuardPasswordEdit(QLineEdit* edit) {
    // Two guards on one edit would each see the other's insertions as foreign and empty the edit.
    if (edit != nullptr && edit->findChild<PasswordEditGuard*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new PasswordEditGuard(edit);
    }
}

SecureText TakeTypedPassword(QLineEdit* edit) {
    auto* guard = edit != nullptr ? edit->findChild<PasswordEditGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return guard != nullptr ? guard->take() : SecureText();
}

}  // namespace core
