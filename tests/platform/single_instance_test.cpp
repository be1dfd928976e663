#include "platform/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    testing_support::TempDir dir_;
    testing_support::RuntimeDir runtime_{dir_.path()};
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedWhileTheFirstRuns) {
    platform::SingleInstance first("kivrolen");
    ASSERT_TRUE(first.first());
    EXPECT_EQ(first.path(), dir_.file("kivrolen.lock"));
    platform::SingleInstance second("kivrolen");
    EXPECT_FALSE(second.first());
}

TEST_F(SingleInstanceTest, LockLeftBehindDoesNotBlockTheNextStart) {
    { platform::SingleInstance crashed("kivrolen"); ASSERT_TRUE(crashed.first()); }
    // The file stays, as after a crash; only the lock on it counts.
    ASSERT_TRUE(std::filesystem::exists(dir_.file("kivrolen.lock")));
    platform::SingleInstance next("kivrolen");
    EXPECT_TRUE(next.first());
}

// No lock can be made in the runtime directory: the cache directory holds it, and
// where that fails too the copy runs without one.
struct NoRuntimeCase {
    const char* name;
    bool cacheUsable;
};

class NoRuntimeLockTest : public ::testing::TestWithParam<NoRuntimeCase> {
protected:
    testing_support::TempDir dir_;
    testing_support::ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", dir_.file("missing")};
};

TEST_P(NoRuntimeLockTest, FallsBackToTheCacheOrToNoLock) {
    testing_support::WriteFileBytes(dir_.file("file"), {1});
    // Nothing can be made below a regular file.
    testing_support::ScopedEnvironment cache("XDG_CACHE_HOME", GetParam().cacheUsable ? dir_.file("cache")
                                                                                        : dir_.file("file/cache"));
    platform::SingleInstance first("kivrolen");
    EXPECT_TRUE(first.first());
    EXPECT_EQ(first.held(), GetParam().cacheUsable);
    platform::SingleInstance second("kivrolen");
    if (GetParam().cacheUsable) {
        EXPECT_EQ(first.path(), dir_.file("cache/kivrolen/kivrolen.lock"));
        EXPECT_FALSE(second.first());
    } else {
        EXPECT_EQ(first.path(), "");
        EXPECT_TRUE(second.first());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoRuntimeLockTest,
                         ::testing::Values(NoRuntimeCase{"CacheDirectory", true}, NoRuntimeCase{"NoLockAtAll", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Without a runtime directory the lock is in the shared temporary folder, where another
// user may have made the file first and hold it: that file does not count.
TEST(SingleInstanceInTmp, AFileAnotherUserMadeDoesNotStopTheFirstCopy) {
    testing_support::TempDir dir;
    testing_support::ScopedEnvironment runtime("XDG_RUNTIME_DIR", "");
    testing_support::ScopedEnvironment cache("XDG_CACHE_HOME", dir.file("cache"));
    const std::string name = "kivrolen-test-" + std::to_string(getpid());
    const std::string planted = "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
    const int fd = ::open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchown(fd, 65534, 65534), 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        platform::SingleInstance first(name);
        EXPECT_TRUE(first.first());
        EXPECT_EQ(first.path(), dir.file("cache/kivrolen/" + name + ".lock"));
    }
    ::close(fd);
    ::unlink(planted.c_str());
}

}  // namespace
