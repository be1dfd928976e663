/*
 * Holds an exclusive flock on a lock file from construction to destruction. The constructor turns
 * to the cache folder when the first place yields no lock file; a lock held by another copy ends
 * the search at once.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cache_folder.h"

namespace platform {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A lock file in the shared temporary folder may have been made by another user, who
// could hold it for good: only one of the user's own counts.
bool OwnedByUser(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name) {
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    Attempt attempt = lock(runtime.empty() ? "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock"
                                           : runtime + "/" + name + ".lock");
    if (attempt == Attempt::CannotBeMade) {
        const std::string cache = ProgramCacheFolder();
        if (!cache.empty()) attempt = lock(cache + "/" + name + ".lock");
    }
    anotherRuns_ = attempt == Attempt::AnotherRuns;
    // After Held or AnotherRuns the path stays, so path() can name the file in both cases.
    if (attempt == Attempt::CannotBeMade) path_.clear();
}

SingleInstance::Attempt SingleInstance::lock(const std::string& path) {
    path_ = path;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock beyond this run.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Attempt::CannotBeMade;
    if (!OwnedByUser(fd)) {
        ::close(fd);
        return Attempt::CannotBeMade;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may change it.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Attempt::AnotherRuns : Attempt::CannotBeMade;
    }
    fd_ = fd;
    return Attempt::Held;
}

SingleInstance::~SingleInstance() {
    // Closing releases the lock; the file itself stays for the next run.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
