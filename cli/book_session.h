#pragma once
// The book a command works on, opened and saved the way the window program does it.
// The side files (options, pick lists, report templates) are the ones beside the book.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/record_stream.h"
#include "platform/file_outcome.h"
#include "platform/message_box.h"
#include "platform/book_lock.h"

namespace cli {

// The launcher's book: "DATA.dat" in $KIVROLEN_BOOK_DIR, else in ~/Kivrolen.
std::string DefaultBookPath();

class BookSession {
public:
    // Boxes the core would show go to `err`; the book password comes from standard
    // input when `passwordStdin`, else from the terminal. The book goes to `finished`
    // when the session ends: freeing a full book record by record costs more than the
    // rest of a command, and the process's end takes the memory back.
    BookSession(std::string bookPath, bool passwordStdin, std::FILE* err,
                std::vector<std::unique_ptr<core::CardFile>>& finished);
    ~BookSession();
    BookSession(const BookSession&) = delete;
    BookSession& operator=(const BookSession&) = delete;

    // Reads the book (and its side files). For a change the book's password is asked
    // for first, then the book's lock is taken (waiting a while for another command)
    // and what killed saves left is removed. False, with the reason told on `err`, when
    // the book cannot be used; a missing book is told with the way to make one.
    bool open(bool forChange);
    // Makes a new empty book where there is none, its missing folders readable by the
    // user alone, and saves it. False, told, when there is a book or it cannot be made.
    bool create();
    // For a command that only reads: hands the book's records to `each` one at a time
    // (see core::ForEachRecord), without holding the book, when opening it would tell
    // and ask nothing and its file allows it. False when it does not: then what `each`
    // had is to be dropped and the book opened.
    bool readRecordsAlone(const std::function<void(int, const core::RecordView&)>& each);
    // Nothing is told and no password asked for: a book with one is not opened.
    void beQuiet() { quiet_ = true; }
    // The command uses no pick list: the lists need not learn the book's values.
    void leavePickLists() { learnPickLists_ = false; }
    // Saves the pick lists and the book, as closing the window program does. False,
    // told, when the book or a pick list could not be written; the book is written
    // even when a list is not.
    bool save();

    core::CardFile& book() { return *book_; }
    const std::string& path() const { return path_; }

private:
    // Reads the side files and the book; a book that is not there is new.
    bool load(bool exists);
    void tell(const std::string& text);
    // A side file that was damaged, unreadable or not written.
    void tellFailure(const platform::FileOutcome& outcome);
    // A box's text, on one line.
    void tellBox(const std::string& text);
    // The book's messages, told on err_.
    platform::MessageSink teller();

    std::string path_;
    bool defaultPath_;  // no --book was given
    bool passwordStdin_;
    std::FILE* err_;
    std::vector<std::unique_ptr<core::CardFile>>& finished_;
    std::unique_ptr<core::CardFile> book_;
    // The book password, from standard input or the terminal.
    std::optional<core::SecureText> askPassword();
    // Takes the book's lock; false, told, when another writer keeps it. `doing` names
    // the change for the window program's refusal ("change it", "make a book").
    bool lock(const std::string& doing);

    platform::BookLock lock_;
    std::optional<core::SecureText> askedFirst_;  // the password asked before the lock
    std::optional<platform::ScopedMessagePresenter> presenter_;
    std::optional<core::ScopedPasswordEntry> entry_;
    bool stdinRead_ = false;      // standard input gives one password only
    bool noPasswordTold_ = false;
    bool creating_ = false;
    bool quiet_ = false;
    bool learnPickLists_ = true;
    int wrongPasswords_ = 0;
};

}  // namespace cli
