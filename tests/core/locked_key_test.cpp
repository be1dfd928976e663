/*
 * Checks that constructing a LockedKey takes the key out of the shared BookPassword, and that
 * unlock puts it back for the right password only. A book that has a verifier but no key is
 * checked against that verifier. Both tests fill BookPassword before they construct the lock,
 * which works on what it finds there.
 */
#include "core/locked_key.h"

#include <gtest/gtest.h>

#include "book_test_support.h"

namespace {

using namespace booktest;

TEST_F(BookTest, ALockedKeyIsWipedAndOnlyTheRightPasswordRemakesIt) {
    core::BookPassword().Key = CheapKey("Right one");
    ASSERT_TRUE(core::BookPassword().Key);
    // Copied now, because constructing the lock empties Key and the salt is compared after
    // unlocking.
    const core::KeyParameters parameters = core::BookPassword().Key->parameters();

    core::LockedKey locked;
    EXPECT_FALSE(core::BookPassword().Key.has_value());
    // Near misses: another case, a trailing blank and nothing at all. None may bring the key back,
    // even for a moment between tries.
    for (const char* wrong : {"right one", "Right one ", ""}) {
        EXPECT_FALSE(locked.unlock(core::SecureText(wrong))) << wrong;
        EXPECT_FALSE(core::BookPassword().Key.has_value());
    }
    EXPECT_TRUE(locked.unlock(core::SecureText("Right one")));
    ASSERT_TRUE(core::BookPassword().Key);
    EXPECT_EQ(core::BookPassword().Key->parameters().salt, parameters.salt);
    EXPECT_TRUE(core::BookPassword().Key->matches(core::SecureText("Right one")));
}

TEST_F(BookTest, ABookWithOnlyAVerifierIsCheckedByIt) {
    core::BookPassword().PasswordVerifier = CheapVerifier("Right one");
    ASSERT_TRUE(core::BookPassword().PasswordVerifier);
    core::LockedKey locked;
    EXPECT_FALSE(locked.unlock(core::SecureText("wrong")));
    EXPECT_TRUE(locked.unlock(core::SecureText("Right one")));
}

}  // namespace
