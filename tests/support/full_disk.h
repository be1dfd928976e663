#pragma once
// A full disk for as long as it lives, simulated with the file size limit, which binds
// every user (root too): a file may grow to `room` bytes, and writing past that fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace testing_support {

class FullDisk {
public:
    explicit FullDisk(std::uintmax_t room = 0) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limited = saved_;
        limited.rlim_cur = static_cast<rlim_t>(room);
        // Past the limit a write fails with EFBIG instead of killing the test.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace testing_support
