/*
 * Puts texts and secrets on the system clipboard and takes them off again if they are still there.
 * The clipboard object itself keeps only SHA-256 digests for that comparison. A copy or cut key in
 * a filtered line edit leads to copySecret(), which starts the one-shot timer; its timeout runs
 * clearSecret(). clearCopies() does the same at once and covers the last ordinary text as well.
 */
#include "platform/ui/secret_clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include "platform/ui/window_services.h"

namespace platform {

namespace {

const char* const HintFormat = "x-kde-passwordManagerHint";

QByteArray Digest(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// Copies and cuts in a line edit go through the program's clipboard as secrets, and
// a selection made in it never stays in the X selection: the edit offers every
// selection there (a middle click anywhere would paste the password, unhinted).
class SecretCopyFilter : public QObject {
public:
    explicit SecretCopyFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {
        connect(edit, &QLineEdit::selectionChanged, this, &SecretCopyFilter::dropSelectionLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_) return false;
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyRelease:
            case QEvent::FocusIn: dropSelectionLater(); return false;
            case QEvent::KeyPress: break;
            default: return false;
        }
        dropSelectionLater();
        auto* key = static_cast<QKeyEvent*>(event);
        const bool cut = key->matches(QKeySequence::Cut);
        if (!cut && !key->matches(QKeySequence::Copy)) return false;
        const QString text = edit_->hasSelectedText() ? edit_->selectedText() : edit_->text();
        if (!text.isEmpty()) ProgramClipboard().copySecret(text);
        // Without a selection a cut only copies the whole text and deletes nothing.
        if (cut && !edit_->isReadOnly() && edit_->hasSelectedText()) edit_->del();
        // Swallowed even when there was nothing to copy, so that the edit's own copy never offers
        // the text without the hint.
        return true;
    }

private:
    // The edit writes the X selection after its own handling of the event.
    void dropSelectionLater() { QTimer::singleShot(0, this, &SecretCopyFilter::dropSelection); }
    void dropSelection() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection() || !clipboard->ownsSelection()) return;
        const QString offered = clipboard->text(QClipboard::Selection);
        // Only a selection that occurs in this edit is dropped: with "abc123" in the edit, an
        // offered "c12" goes and "xyz" stays.
        if (!offered.isEmpty() && edit_->text().contains(offered)) clipboard->clear(QClipboard::Selection);
    }

    // Also the parent that deletes this filter, so the filter does not outlive the edit.
    QLineEdit* edit_;
};

}  // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SecretClipboard::clearSecret);
}

void SecretClipboard::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    textDigest_ = Digest(text);
}

void SecretClipboard::copySecret(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(HintFormat, "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    digest_ = Digest(text);
    // Starting a running timer restarts it: with a delay of 30 s, a secret copied at 0 s and
    // another at 20 s, the one timeout comes at 50 s.
    timer_.start(clearDelay_);
}

bool SecretClipboard::holdsSecret() const {
    if (digest_.isEmpty()) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // Hint and digest must both match, so the same characters copied elsewhere without the hint do
    // not count as the secret.
    return data != nullptr && data->data(HintFormat) == "secret" && Digest(data->text()) == digest_;
}

void SecretClipboard::clearSecret() {
    timer_.stop();
    if (holdsSecret()) QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    // Forgotten even when the clipboard holds something else by now, so holdsSecret() stays false
    // until the next copySecret().
    digest_.clear();
}

void SecretClipboard::clearCopies() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const bool text = !textDigest_.isEmpty() && data != nullptr && Digest(data->text()) == textDigest_;
    textDigest_.clear();
    if (text) QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    clearSecret();
}

SecretClipboard& ProgramClipboard() {
    QPointer<SecretClipboard>& clipboard = Services().clipboard;
    // The QPointer goes null when the application deletes its child, so a later call makes a new
    // clipboard instead of using a dangling pointer.
    if (clipboard.isNull()) clipboard = new SecretClipboard(QCoreApplication::instance());
    return *clipboard;
}

void CopyAsSecret(QLineEdit* edit) {
    if (edit == nullptr) return;
    edit->installEventFilter(new SecretCopyFilter(edit));
}

}  // namespace platform
