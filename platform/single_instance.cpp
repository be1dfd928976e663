/*
 * Takes a non-blocking exclusive flock on a per-user file and keeps the descriptor open for the
 * object's lifetime, which is what holds the lock. The constructor tries the cache folder only
 * when no lock could be made in the first place, not when another copy holds it.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The cache folder of the program, made private to the user when missing.
std::string CacheFolder() {
    std::string cache = Variable("XDG_CACHE_HOME");
    if (cache.empty() || cache.front() != '/') {
        const std::string home = Variable("HOME");
        if (home.empty()) return {};
        cache = home + "/.cache";
    }
    // Both results are ignored: the folder usually exists, and a real failure shows when lock()
    // opens the file.
    mkdir(cache.c_str(), 0700);
    const std::string folder = cache + "/kivrolen";
    mkdir(folder.c_str(), 0700);
    return folder;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name) {
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    Attempt attempt = lock(runtime.empty() ? "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock"
                                           : runtime + "/" + name + ".lock");
    if (attempt == Attempt::CannotBeMade) {
        const std::string cache = CacheFolder();
        if (!cache.empty()) attempt = lock(cache + "/" + name + ".lock");
    }
    anotherRuns_ = attempt == Attempt::AnotherRuns;
    if (attempt == Attempt::CannotBeMade) path_.clear();
}

SingleInstance::Attempt SingleInstance::lock(const std::string& path) {
    path_ = path;
    // O_CLOEXEC matters because a flock belongs to the open file: a child program inheriting the
    // descriptor would keep the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Attempt::CannotBeMade;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may change errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Attempt::AnotherRuns : Attempt::CannotBeMade;
    }
    fd_ = fd;
    return Attempt::Held;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
