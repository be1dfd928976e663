#pragma once
// The clipboard as a password book uses it. A secret is offered with the hint that
// clipboard managers honour (they keep it out of their history), only to the
// clipboard (never to the X selection, which every click in a terminal pastes), and
// is cleared after a delay or at exit, but only while the clipboard still holds it:
// whatever the user copied since is left alone.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QLineEdit;

namespace platform {

class SecretClipboard : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds DefaultClearDelay{30};

    explicit SecretClipboard(QObject* parent = nullptr);

    // For the next secret copied; one already copied keeps its own.
    void setClearDelay(std::chrono::milliseconds delay) { clearDelay_ = delay; }
    std::chrono::milliseconds clearDelay() const { return clearDelay_; }

    // An ordinary text, to the clipboard only.
    void copyText(const QString& text);
    // A secret: hinted, to the clipboard only, cleared after the delay.
    void copySecret(const QString& text);
    // True while the clipboard holds the last secret copied.
    bool holdsSecret() const;
    // Empties the clipboard when it still holds the last secret; otherwise nothing.
    void clearSecret();
    // Empties the clipboard when it still holds the last text or secret copied (the
    // lock: both came from a record).
    void clearCopies();

private:
    QTimer timer_;
    QByteArray digest_;      // of the secret, so that the text itself is not kept
    QByteArray textDigest_;  // of the last ordinary text
    std::chrono::milliseconds clearDelay_ = DefaultClearDelay;
};

// The program's clipboard, made on first use and living as long as the application.
SecretClipboard& ProgramClipboard();

// Ctrl+C (and Ctrl+X) in `edit` go through the program's clipboard as a secret: the
// selection, or the whole text when nothing is selected.
void CopyAsSecret(QLineEdit* edit);

}  // namespace platform
