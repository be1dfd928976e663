// The book key: derived from the password and the salt at the stored cost, refused
// beyond the bounds, and unreadable while no Access is alive.
#include <gtest/gtest.h>
#include <sodium.h>

#include "core/book_key.h"

namespace {

using core::BookKey;
using core::KeyParameters;
using core::SecureText;

// The lowest cost keeps the tests quick. A salt of one repeated byte makes a derivation
// repeatable, and another byte gives another salt.
KeyParameters Cheap(uint8_t saltByte = 7) {
    KeyParameters parameters;
    parameters.opsLimit = crypto_pwhash_argon2id_OPSLIMIT_MIN;
    parameters.memLimit = crypto_pwhash_argon2id_MEMLIMIT_MIN;
    parameters.salt.fill(saltByte);
    return parameters;
}

TEST(BookKeyTest, IsThePasswordAndTheSaltAtTheStoredCost) {
    std::optional<BookKey> key = BookKey::Derive(SecureText("Secret"), Cheap());
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->matches(SecureText("Secret")));
    EXPECT_FALSE(key->matches(SecureText("secret")));
    EXPECT_FALSE(key->matches(SecureText()));

    // The same as libsodium's Argon2id of the password and the salt.
    unsigned char expected[core::BookKeySize];
    const KeyParameters parameters = Cheap();
    // The 6 is the length of "Secret" without its terminating zero. Counting that zero would
    // derive a different key.
    ASSERT_EQ(crypto_pwhash(expected, sizeof expected, "Secret", 6, parameters.salt.data(), parameters.opsLimit,
                            parameters.memLimit, crypto_pwhash_ALG_ARGON2ID13),
              0);
    std::optional<BookKey> otherSalt = BookKey::Derive(SecureText("Secret"), Cheap(8));
    ASSERT_TRUE(otherSalt);
    // The bytes can be read only while an Access lives, so both objects have to outlast the
    // comparisons below.
    BookKey::Access access(*key);
    BookKey::Access other(*otherSalt);
    EXPECT_EQ(sodium_memcmp(access.bytes(), expected, sizeof expected), 0);
    EXPECT_NE(sodium_memcmp(access.bytes(), other.bytes(), core::BookKeySize), 0);
}

// Password and cost are the same in both calls, so only the salt can tell the two keys apart.
TEST(BookKeyTest, MakeTakesAFreshSalt) {
    std::optional<BookKey> a = BookKey::Make(SecureText("Secret"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                             crypto_pwhash_argon2id_MEMLIMIT_MIN);
    std::optional<BookKey> b = BookKey::Make(SecureText("Secret"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                             crypto_pwhash_argon2id_MEMLIMIT_MIN);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->parameters().salt, b->parameters().salt);
}

TEST(BookKeyTest, ParametersBeyondTheBoundsAreRefused) {
    struct Case {
        uint32_t ops;
        uint64_t memory;
    };
    // Each row breaks one bound by a single step and keeps the other value sound, so a refusal can
    // be traced to that bound. Derive answers with an empty optional.
    for (const Case& c : {Case{0, crypto_pwhash_argon2id_MEMLIMIT_MIN},
                          Case{crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE + 1, crypto_pwhash_argon2id_MEMLIMIT_MIN},
                          Case{1, crypto_pwhash_argon2id_MEMLIMIT_MIN - 1},
                          Case{1, crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE + 1ULL}}) {
        KeyParameters parameters = Cheap();
        parameters.opsLimit = c.ops;
        parameters.memLimit = c.memory;
        EXPECT_FALSE(core::AreSoundParameters(parameters)) << c.ops << " " << c.memory;
        EXPECT_FALSE(BookKey::Derive(SecureText("Secret"), parameters)) << c.ops << " " << c.memory;
    }
    // The upper bounds themselves are allowed. They are only checked and not derived, which would
    // take a gigabyte of memory.
    KeyParameters sensitive = Cheap();
    sensitive.opsLimit = crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE;
    sensitive.memLimit = crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE;
    EXPECT_TRUE(core::AreSoundParameters(sensitive));
}

// Outside an Access the key's page allows no reading at all.
TEST(BookKeyDeathTest, IsUnreadableWhileNoAccessIsAlive) {
    std::optional<BookKey> key = BookKey::Derive(SecureText("Secret"), Cheap());
    ASSERT_TRUE(key);
    // The pointer outlives the Access on purpose, so that the same address can be read again
    // afterwards.
    const unsigned char* bytes = nullptr;
    {
        BookKey::Access access(*key);
        bytes = access.bytes();
        // This read must succeed, which ties the later crash to the end of the Access and not to a
        // bad address. volatile keeps the compiler from dropping a read whose value is unused.
        volatile unsigned char first = bytes[0];
        (void)first;
    }
    // The block runs in a child process, so the crash does not end the test program. The empty
    // pattern accepts any message.
    EXPECT_DEATH(
        {
            volatile unsigned char first = bytes[0];
            (void)first;
        },
        "");
}

}  // namespace
