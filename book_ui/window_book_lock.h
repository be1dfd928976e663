#pragma once
// The window program's hold on the book it has open: taken before the book is read,
// waiting a while for a kivrolen-cli command that changes it.
#include <memory>
#include <optional>
#include <string>

#include "core/book_password.h"
#include "platform/book_lock.h"

class QWidget;

namespace book_ui {

enum class BookLockAnswer {
    Held,       // `lock` holds the book, or no lock can be made at all (told on standard error)
    Refused,    // another writer keeps the book; the user was told in a box
    Cancelled,  // the program closes
};

// Takes the lock of the book at `bookPath`, waiting up to 10 seconds while a
// kivrolen-cli command holds it. A refusal is told in a box owned by `owner`, whose
// text ends with `then` (what the program does instead).
BookLockAnswer TakeWindowBookLock(platform::BookLock& lock, const std::string& bookPath, QWidget* owner,
                                  const std::string& then);

// The book's password asked for before its lock is taken, when the book has one: the
// first prompt of the book's load then answers what was typed (or the prompt left with
// Esc, which counts as a try) instead of asking again. Lives until the book is read.
class PasswordAskedFirst {
public:
    explicit PasswordAskedFirst(const std::string& bookPath);
    ~PasswordAskedFirst();
    PasswordAskedFirst(const PasswordAskedFirst&) = delete;
    PasswordAskedFirst& operator=(const PasswordAskedFirst&) = delete;

    // The book has a password: its load may prompt again.
    bool asked() const { return first_.has_value(); }

private:
    std::optional<core::ScopedPasswordEntry> first_;
};

}  // namespace book_ui
