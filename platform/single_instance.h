#pragma once
// One running copy per user: a lock file in the user's runtime directory. The lock is
// the open file's own, so the system releases it when a run ends in any way, and a
// lock left by a crashed run never blocks the next start.
#include <string>

namespace platform {

class SingleInstance {
public:
    // `name` names the lock file; the folder is $XDG_RUNTIME_DIR, else the
    // temporary folder with the user id in the file's name.
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when no other copy holds the lock; this object then holds it.
    bool first() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace platform
