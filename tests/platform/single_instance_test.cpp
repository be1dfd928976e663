#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
