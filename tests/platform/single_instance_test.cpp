#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) oldRuntime_ = old;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    }
    testing_support::TempDir dir_;
    std::string oldRuntime_;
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

}  // namespace
