/*
 * Takes and lets go of a book's write lock with byte-range locks on a lock file. A take tries the
 * file beside the book, then the one in the cache folder if the first place cannot hold one, and
 * retries a busy lock until the deadline. The object keeps the file's descriptor open between
 * tries, and closing it is what frees the lock. Both path functions resolve links first, so that
 * different spellings of a path to one book meet at one lock file.
 */
#include "platform/book_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/cache_folder.h"
#include "platform/stream.h"

namespace platform {

namespace {

// Every writer holds the first byte; the window program holds the second as well, so
// that a command that finds the book held can tell whom it waits for.
constexpr off_t WriterByte = 0;
constexpr off_t WindowByte = 1;
constexpr std::chrono::milliseconds RetryPause{20};

int LockByte(int fd, short type, off_t at, int command, struct flock* answer = nullptr) {
    // Zeroed because the OFD commands require l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    const int result = fcntl(fd, command, &lock);
    if (answer != nullptr) *answer = lock;
    return result;
}

// The reasons for which the book's folder cannot hold a lock file that works.
bool FolderCannotHold(int error) {
    return error == EROFS || error == EACCES || error == EPERM || error == ENOLCK || error == ENOTSUP ||
           error == EOPNOTSUPP || error == EINVAL;
}

// The book's file through its links, in its folder's real path.
std::pair<std::string, std::string> RealFolderAndName(const std::string& bookPath) {
    const std::string target = SaveTarget(bookPath);
    const std::size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    // For "/book" the slash is at 0 and the part before it is empty, which means the root.
    if (folder.empty()) folder = "/";
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // When realpath fails, say because the folder does not exist, the folder stays as spelled.
    if (char* real = realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    return {folder, name};
}

// FNV-1a: a stable name for a path, not a defence against anyone.
uint64_t PathHash(const std::string& path) {
    uint64_t hash = 0xCBF29CE484222325;
    for (unsigned char c : path) hash = (hash ^ c) * 0x100000001B3;
    return hash;
}

}  // namespace

std::string BookLockPathBeside(const std::string& bookPath) {
    const auto [folder, name] = RealFolderAndName(bookPath);
    return (folder == "/" ? "" : folder) + "/." + name + ".lock";
}

std::string BookLockPathInCache(const std::string& bookPath) {
    const std::string cache = ProgramCacheFolder();
    if (cache.empty()) return {};
    const auto [folder, name] = RealFolderAndName(bookPath);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(PathHash(folder + "/" + name)));
    // At most 200 + 1 + 16 + 5 = 222 bytes of file name, under the usual limit of 255. The hash
    // tells apart books of the same name in different folders.
    return cache + "/" + name.substr(0, 200) + "-" + hash + ".lock";
}

BookLock::~BookLock() { release(); }

BookLock::BookLock(BookLock&& other) noexcept
    : fd_(other.fd_), holding_(other.holding_), path_(std::move(other.path_)), error_(other.error_) {
    // The source must forget the descriptor, or its destructor would close it and drop the lock
    // moved here.
    other.fd_ = -1;
    other.holding_ = false;
}

BookLock& BookLock::operator=(BookLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        holding_ = other.holding_;
        path_ = std::move(other.path_);
        error_ = other.error_;
        other.fd_ = -1;
        other.holding_ = false;
    }
    return *this;
}

void BookLock::release() {
    // Closing the file lets go of its locks.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    holding_ = false;
}

bool BookLock::open(const std::string& path) {
    release();
    path_ = path;
    // O_CLOEXEC keeps a program executed from this one from inheriting the descriptor and holding
    // the lock after release; O_NOFOLLOW refuses a symbolic link under the lock's name.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error_ = EINVAL;
        return false;
    }
    fd_ = fd;
    return true;
}

BookLock::Attempt BookLock::attempt(BookWriter writer) {
    if (LockByte(fd_, F_WRLCK, WriterByte, F_OFD_SETLK) != 0) {
        if (errno == EAGAIN || errno == EACCES) return Attempt::Busy;
        error_ = errno;
        return Attempt::CannotBeMade;
    }
    if (writer == BookWriter::Window && LockByte(fd_, F_WRLCK, WindowByte, F_OFD_SETLK) != 0) {
        error_ = errno;
        // The first byte is given back, so that a failed try does not keep others out.
        LockByte(fd_, F_UNLCK, WriterByte, F_OFD_SETLK);
        return Attempt::CannotBeMade;
    }
    return Attempt::Held;
}

bool BookLock::holderIsWindow() const {
    struct flock answer {};
    // F_OFD_GETLK only asks: it sets l_type to F_UNLCK when the byte could be locked, else
    // describes the lock in the way.
    return LockByte(fd_, F_WRLCK, WindowByte, F_OFD_GETLK, &answer) == 0 && answer.l_type != F_UNLCK;
}

BookLock::Outcome BookLock::take(const std::string& bookPath, BookWriter writer, std::chrono::milliseconds wait,
                                 const std::function<bool()>& keepWaiting) {
    release();
    error_ = 0;
    Attempt result = open(BookLockPathBeside(bookPath)) ? attempt(writer) : Attempt::CannotBeMade;
    // Busy does not lead here: a lock held beside the book must not be sidestepped by taking
    // another in the cache.
    if (result == Attempt::CannotBeMade && FolderCannotHold(error_)) {
        const std::string cached = BookLockPathInCache(bookPath);
        if (!cached.empty()) result = open(cached) ? attempt(writer) : Attempt::CannotBeMade;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (result == Attempt::Busy) {
        if (holderIsWindow()) {
            release();
            return Outcome::HeldByWindow;
        }
        // The first try came before this test, so a wait of 0 still gets one try.
        if (std::chrono::steady_clock::now() >= deadline || (keepWaiting && !keepWaiting())) {
            release();
            return Outcome::HeldByCommandLine;
        }
        std::this_thread::sleep_for(RetryPause);
        result = attempt(writer);
    }
    if (result == Attempt::CannotBeMade) {
        release();
        return Outcome::CannotBeMade;
    }
    holding_ = true;
    return Outcome::Held;
}

}  // namespace platform
