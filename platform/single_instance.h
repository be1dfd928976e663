#pragma once
// One running copy per user: a lock file in the user's runtime directory. The lock is
// the open file's own, so the system releases it when a run ends in any way, and a
// lock left by a crashed run never blocks the next start. Where no lock can be made
// there (no runtime directory, or one that cannot be written), the user's cache
// directory holds it; where none can be made at all, the copy runs without one.
#include <string>

namespace platform {

class SingleInstance {
public:
    // `name` names the lock file; the folder is $XDG_RUNTIME_DIR, else the
    // temporary folder with the user id in the file's name (a file there that another
    // user made does not count); failing both, the "kivrolen" folder of the user's
    // cache directory.
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True unless another copy holds the lock.
    bool first() const { return !anotherRuns_; }
    // True when this object holds a lock; false for a first copy that found no
    // place to make one.
    bool held() const { return fd_ >= 0; }
    // The lock file held, or the one another copy holds.
    const std::string& path() const { return path_; }

private:
    enum class Attempt { Held, AnotherRuns, CannotBeMade };
    Attempt lock(const std::string& path);

    std::string path_;
    int fd_ = -1;
    bool anotherRuns_ = false;
};

}  // namespace platform
