#include "core/locked_key.h"

#include <gtest/gtest.h>

#include "book_test_support.h"

namespace {

using namespace booktest;

TEST_F(BookTest, ALockedKeyIsWipedAndOnlyTheRightPasswordRemakesIt) {
    core::BookPassword().Key = CheapKey("Right one");
    ASSERT_TRUE(core::BookPassword().Key);
    const core::KeyParameters parameters = core::BookPassword().Key->Parameters();

    core::LockedKey locked;
    EXPECT_FALSE(core::BookPassword().Key.has_value());
    for (const char* wrong : {"right one", "Right one ", ""}) {
        EXPECT_FALSE(locked.Unlock(core::SecureText(wrong))) << wrong;
        EXPECT_FALSE(core::BookPassword().Key.has_value());
    }
    EXPECT_TRUE(locked.Unlock(core::SecureText("Right one")));
    ASSERT_TRUE(core::BookPassword().Key);
    EXPECT_EQ(core::BookPassword().Key->Parameters().Salt, parameters.Salt);
    EXPECT_TRUE(core::BookPassword().Key->Matches(core::SecureText("Right one")));
}

TEST_F(BookTest, ABookWithOnlyAVerifierIsCheckedByIt) {
    core::BookPassword().PasswordVerifier = CheapVerifier("Right one");
    ASSERT_TRUE(core::BookPassword().PasswordVerifier);
    core::LockedKey locked;
    EXPECT_FALSE(locked.Unlock(core::SecureText("wrong")));
    EXPECT_TRUE(locked.Unlock(core::SecureText("Right one")));
}

}  // namespace
