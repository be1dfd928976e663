/*
 * Gets the window program's hold on a book and, ahead of it, the book's password. A
 * PasswordAskedFirst made before TakeWindowBookLock prompts while the lock is still free, then
 * answers the first prompt of the later load from memory. The wait for the lock keeps the
 * program's events running and gives up when the program is closing.
 */
#include "book_ui/window_book_lock.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/card_file.h"
#include "platform/ui/program_close.h"
#include "platform/ui/show_message.h"

namespace book_ui {

namespace {

// The program goes on waiting unless it closes meanwhile.
bool NotClosing() {
    // User input stays queued while other events run, so the window can repaint during the wait
    // but no click or key starts a command in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const platform::ProgramClose* close = platform::ProgramClose::Current();
    return close == nullptr || !close->requested();
}

}  // namespace

BookLockAnswer TakeWindowBookLock(platform::BookLock& lock, const std::string& bookPath, QWidget* owner,
                                  const std::string& then) {
    using Outcome = platform::BookLock::Outcome;
    const Outcome outcome = lock.take(bookPath, platform::BookWriter::Window, std::chrono::seconds(10), NotClosing);
    // Asked again whatever the outcome, since a close can be requested just as the wait ends; a
    // lock already won is given back before Cancelled is returned.
    if (!NotClosing()) {
        lock.release();
        return BookLockAnswer::Cancelled;
    }
    switch (outcome) {
        case Outcome::Held:
            return BookLockAnswer::Held;
        case Outcome::CannotBeMade:
            // As with the check for another copy: the program runs without it.
            std::fprintf(stderr, "kivrolen: no lock can be made for the book (%s: %s); running without it.\n",
                         lock.path().c_str(), std::strerror(lock.error()));
            return BookLockAnswer::Held;
        case Outcome::HeldByCommandLine:
            platform::ShowMessage(owner, "The book " + bookPath + " is being changed by kivrolen-cli.\r" + then,
                                  "INFO", platform::MessageIcon::Information);
            return BookLockAnswer::Refused;
        case Outcome::HeldByWindow:
            break;
    }
    platform::ShowMessage(owner, "The book " + bookPath + " is open in Kivrolen in another session.\r" + then,
                          "INFO", platform::MessageIcon::Information);
    return BookLockAnswer::Refused;
}

PasswordAskedFirst::PasswordAskedFirst(const std::string& bookPath) {
    if (!core::BookAsksForPassword(bookPath)) return;
    // Copied before first_ installs the new entry, which falls back on this one.
    const core::PasswordEntry* installed = core::ScopedPasswordEntry::Installed();
    core::PasswordEntry entry = installed != nullptr ? *installed : core::PasswordEntry{};
    auto typed = std::make_shared<std::optional<core::SecureText>>(entry ? entry() : std::nullopt);
    auto answered = std::make_shared<bool>(false);
    first_.emplace([entry, typed, answered]() -> std::optional<core::SecureText> {
        if (!*answered) {
            *answered = true;
            // Handed out once: if the typed text was wrong, the next call goes to the entry
            // installed before.
            return std::exchange(*typed, std::nullopt);
        }
        return entry ? entry() : std::nullopt;
    });
}

PasswordAskedFirst::~PasswordAskedFirst() = default;

}  // namespace book_ui
