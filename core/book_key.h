#pragma once
// The key that encrypts a book: 32 bytes that Argon2id derives from the book password
// and a salt. The bytes live in libsodium's guarded memory, readable only while an
// Access is alive, and are wiped when the key goes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/secure_text.h"

namespace core {

inline constexpr std::size_t BookKeySize = 32;
inline constexpr std::size_t KeySaltSize = 16;

// The cost of every key and verifier the program makes: libsodium's MODERATE limits.
inline constexpr unsigned long long KeyOpsLimit = 3;
inline constexpr std::size_t KeyMemLimit = 268435456;

// How a key was derived; stored in the encrypted book's header.
struct KeyParameters {
    uint32_t opsLimit = 0;
    uint64_t memLimit = 0;
    std::array<uint8_t, KeySaltSize> salt{};
};

// Within libsodium's limits for Argon2id and no dearer than its SENSITIVE limits, so
// that a hostile file cannot stall the program.
bool AreSoundParameters(const KeyParameters& parameters);

class BookKey {
public:
    // The key of `password` under the parameters; none when they are not sound or
    // the derivation fails (for lack of memory).
    static std::optional<BookKey> Derive(const SecureText& password, const KeyParameters& parameters);
    // A key under a fresh random salt at the given cost.
    static std::optional<BookKey> Make(const SecureText& password, unsigned long long opslimit = KeyOpsLimit,
                                       std::size_t memlimit = KeyMemLimit);

    BookKey(BookKey&& other) noexcept;
    BookKey& operator=(BookKey&& other) noexcept;
    BookKey(const BookKey&) = delete;
    BookKey& operator=(const BookKey&) = delete;
    ~BookKey();

    const KeyParameters& parameters() const { return parameters_; }
    // Derives again with this key's parameters and compares in constant time.
    bool matches(const SecureText& typed) const;
    // The key of one kind of file, derived from this one with crypto_kdf under `id`; it
    // names the same parameters. None when guarded memory is short.
    std::optional<BookKey> subkey(uint64_t id) const;

    // The key's bytes, readable while this lives; one at a time per key.
    class Access {
    public:
        explicit Access(const BookKey& key);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        const unsigned char* bytes() const { return key_.bytes_; }

    private:
        const BookKey& key_;
    };

private:
    BookKey(unsigned char* bytes, const KeyParameters& parameters) : bytes_(bytes), parameters_(parameters) {}

    unsigned char* bytes_ = nullptr;
    KeyParameters parameters_;
};

}  // namespace core
