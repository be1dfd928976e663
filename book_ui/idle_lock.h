#pragma once
// Locks a book that has a password when the user has left it: after a delay without
// a key press or mouse input in any of the program's windows, and when the desktop
// locks the screen (the screen saver's D-Bus signal, where the desktop has one). The
// lock ends every modal run as the close path does (detail pages write back), saves
// the book, wipes and drops every record and every text that came from one (see
// TocWindow::dropBook) and our copy on the clipboard, hides the windows, wipes the key
// and asks for the password; the right one reads the book again. The right
// password brings back the same spread and the detail pages on the same records; Esc
// or three wrong tries end the program, the book already saved.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
namespace core {
struct CardRecord;
}

namespace book_ui {

class MainWindow;

class IdleLock : public QObject {
    Q_OBJECT
public:
    // `delay` answers the idle time before a lock, asked afresh at each input (zero:
    // never); `onScreenLock` whether the desktop's screen lock locks the book too.
    IdleLock(MainWindow* frame, std::function<std::chrono::milliseconds()> delay,
             std::function<bool()> onScreenLock);
    ~IdleLock() override;

    bool locked() const { return locked_; }
    // Locks now, when the book has a password and nothing stands in the way.
    void lock();

public slots:
    // The screen saver turned on (true) or off.
    void screenSaverActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restartTimer();
    // Once no modal run is left.
    void lockWhenClear();
    // The password prompt, up to three tries; false when the program is to end.
    bool unlock();

    QPointer<MainWindow> frame_;
    std::function<std::chrono::milliseconds()> delay_;
    std::function<bool()> onScreenLock_;
    QTimer timer_;
    bool locking_ = false;
    bool locked_ = false;
    // What the lock took away, to be given back.
    int topIndex_ = 0;
    bool detailOpen_ = false;
    int detailIndex_ = 0;
    const core::CardRecord* detailRecord_ = nullptr;
    std::vector<QPointer<QWidget>> hidden_;
};

}  // namespace book_ui
