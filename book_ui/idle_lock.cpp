#include "book_ui/idle_lock.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QWidget>

#include "book_ui/book_autosave.h"
#include "book_ui/detail_window.h"
#include "book_ui/main_window.h"
#include "book_ui/toc_window.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/locked_key.h"
#include "core/ui/enter_password_dialog.h"
#include "platform/message_box.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/modal_runs.h"
#include "platform/ui/program_close.h"
#include "platform/ui/secret_clipboard.h"

namespace book_ui {

namespace {

bool CloseRequested() {
    const platform::ProgramClose* close = platform::ProgramClose::Current();
    return close != nullptr && close->requested();
}

}  // namespace

IdleLock::IdleLock(MainWindow* frame, std::function<std::chrono::milliseconds()> delay,
                   std::function<bool()> onScreenLock)
    : frame_(frame), delay_(std::move(delay)), onScreenLock_(std::move(onScreenLock)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleLock::lock);
    // Installed on the application, the filter sees input for all its widgets, not just the
    // frame's.
    qApp->installEventFilter(this);
    // The desktops' screen savers announce a lock; without a session bus there is none.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        for (const char* interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}) {
            bus.connect(QString(), QString(), interface, "ActiveChanged", this, SLOT(screenSaverActive(bool)));
        }
    }
    restartTimer();
}

IdleLock::~IdleLock() { qApp->removeEventFilter(this); }

bool IdleLock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            restartTimer();
            break;
        default:
            break;
    }
    // The event is only observed; the base class lets it go on to its widget.
    return QObject::eventFilter(watched, event);
}

void IdleLock::restartTimer() {
    // Typing the password is input too and must not start the timer during a lock.
    if (locking_ || locked_) return;
    const std::chrono::milliseconds delay = delay_();
    // A delay of 0 would make start() fire almost at once, so it stops the timer instead.
    if (delay.count() <= 0) timer_.stop();
    else timer_.start(delay);
}

void IdleLock::screenSaverActive(bool active) {
    if (active && onScreenLock_()) lock();
}

void IdleLock::lock() {
    if (locking_ || locked_ || frame_ == nullptr || frame_->child() == nullptr || CloseRequested()) return;
    TocWindow* toc = frame_->child();
    // A book already marked NoSave is left alone, because the lock sets that flag and clears it
    // again after the right password.
    if (!core::BookPassword().PasswordRequired || !core::HasBookPassword() || toc->book().NoSave) return;
    locking_ = true;
    timer_.stop();
    // The place is noted now, while the detail pages are still open to be asked.
    topIndex_ = toc->topIndex();
    detailOpen_ = false;
    if (const DetailWindow* pages = DetailWindow::Open()) {
        detailOpen_ = true;
        detailIndex_ = pages->firstIndex();
        // When slot 0 shows no record, slot 1 is tried; if both are null, only the index is left
        // to return to.
        detailRecord_ = pages->shownRecord(0) != nullptr ? pages->shownRecord(0) : pages->shownRecord(1);
    }
    // Nobody is there to answer what the dialogs ask as they end.
    platform::SetBoxAnswers(platform::BoxAnswers::Nobody);
    // Barred until lockWhenClear() lifts it, so no new modal run can start while the old ones end.
    platform::BarModalRuns(true);
    platform::EndModalRuns(platform::ModalEnding::Forced, [this](bool) { lockWhenClear(); });
}

void IdleLock::lockWhenClear() {
    const platform::ProgramClose* close = platform::ProgramClose::Current();
    if (close == nullptr || !close->unattended()) platform::SetBoxAnswers(platform::BoxAnswers::User);
    if (CloseRequested() || frame_ == nullptr || frame_->child() == nullptr) {
        // The program closes meanwhile; its own path saves.
        locking_ = false;
        return;
    }
    platform::BarModalRuns(false);
    TocWindow* toc = frame_->child();
    core::CardFile& book = toc->book();
    toc->saveBook();
    // Without the key the book is never written: a save now would store it readable.
    BookAutosave::Hold noSaves;
    book.NoSave = true;
    // The records go, wiped: the file holds them, and they are read again at unlock.
    if (detailRecord_ != nullptr) {
        const int index = book.IndexOfRecord(detailRecord_);
        if (index >= 0) detailIndex_ = index;
        detailRecord_ = nullptr;
    }
    toc->dropBook();
    platform::ProgramClipboard().clearCopies();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            hidden_.emplace_back(window);
            window->hide();
        }
    }
    locked_ = true;
    locking_ = false;
    if (!unlock()) {
        // Ends with the book as saved above.
        if (auto* programClose = platform::ProgramClose::Current()) {
            programClose->request(platform::CloseOrigin::User);
        }
        return;
    }
    // Loading clears NoSave, unless the file asked for a password that was not given.
    toc->readBookAgain();
    locked_ = false;
    for (const QPointer<QWidget>& window : hidden_) {
        if (window != nullptr) window->show();
    }
    hidden_.clear();
    const int count = book.Records.Count();
    toc->showSpread(static_cast<int16_t>(topIndex_ <= count ? topIndex_ : 0));
    if (detailOpen_) {
        const int index = detailIndex_ <= count ? detailIndex_ : count;
        // After this returns: the pages run a modal loop of their own.
        QTimer::singleShot(0, toc, [toc, index] { toc->reopenDetailPages(index); });
    }
    restartTimer();
}

bool IdleLock::unlock() {
    core::LockedKey key;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::optional<core::SecureText> typed = core::EnterBookPassword();
        // Esc, or the close path ended the prompt.
        if (!typed) return false;
        const bool right = key.unlock(*typed);
        // The typed text is dropped before a message box can wait for the user.
        typed.reset();
        if (right) return true;
        if (attempt < 3) {
            platform::ShowMessage(nullptr, "Incorrect PASSWORD!\rTry again.", "PASSWORD",
                                  platform::MessageIcon::Information);
        }
    }
    platform::ShowMessage(nullptr, "Incorrect PASSWORD!\rThe book is saved. Kivrolen ends.", "PASSWORD",
                          platform::MessageIcon::Stop);
    return false;
}

}  // namespace book_ui
