#pragma once
// One writer per book. Every writer of a book (the window program while the book is
// open, a changing command of kivrolen-cli while it runs) holds an advisory lock on the
// hidden file ".<name>.lock" beside it, whatever the writer's session, runtime
// directory or home: the file is empty, 0600, made once and never written, renamed or
// deleted, so that a sync engine carries it at most once. Only where the book's folder
// cannot hold it does the lock sit in the user's cache directory, named after the
// book's real path. The locks are the open file's own (OFD locks), so the system lets
// go of them when a writer ends in any way.
#include <chrono>
#include <functional>
#include <string>

namespace platform {

enum class BookWriter { Window, CommandLine };

class BookLock {
public:
    enum class Outcome {
        Held,                // this object holds the book
        HeldByWindow,        // the window program has the book open
        HeldByCommandLine,   // a kivrolen-cli command kept it for the whole wait
        CannotBeMade,        // no lock file can be made or locked; error() says why
    };

    BookLock() = default;
    ~BookLock();
    BookLock(BookLock&& other) noexcept;
    BookLock& operator=(BookLock&& other) noexcept;
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

    // Takes the lock of the book at `bookPath` (which need not exist yet) for `writer`,
    // waiting up to `wait` while a kivrolen-cli command holds it; the window program's
    // hold is answered at once. `keepWaiting`, when given, is asked between tries and
    // ends the wait when false. A lock held before is let go first.
    Outcome take(const std::string& bookPath, BookWriter writer, std::chrono::milliseconds wait,
                 const std::function<bool()>& keepWaiting = {});
    void release();

    bool held() const { return holding_; }
    // The lock file of the last take().
    const std::string& path() const { return path_; }
    // The system's reason after CannotBeMade.
    int error() const { return error_; }

private:
    enum class Attempt { Held, Busy, CannotBeMade };
    Attempt attempt(BookWriter writer);
    bool holderIsWindow() const;
    bool open(const std::string& path);

    int fd_ = -1;      // the lock file, open while taking or holding
    bool holding_ = false;
    std::string path_;
    int error_ = 0;
};

// ".<name>.lock" beside the file the book's name leads to (through links).
std::string BookLockPathBeside(const std::string& bookPath);
// The lock's place in the cache directory: the book's name and a hash of its real path;
// empty when there is no cache directory.
std::string BookLockPathInCache(const std::string& bookPath);

}  // namespace platform
