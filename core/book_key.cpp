/*
 * Derives keys with Argon2id straight into guarded memory and seals that memory until an Access
 * opens it for reading. Passwords become keys only in Derive: Make hands it a new salt, matches
 * the stored parameters. Each BookKey is the sole owner of its allocation, and a moved-from one
 * holds null.
 */
#include "core/book_key.h"

#include <sodium.h>

namespace core {

static_assert(BookKeySize == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(BookKeySize == crypto_kdf_KEYBYTES);
static_assert(KeySaltSize == crypto_pwhash_argon2id_SALTBYTES);
static_assert(KeyOpsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MODERATE);
static_assert(KeyMemLimit >= crypto_pwhash_argon2id_MEMLIMIT_MODERATE);

bool AreSoundParameters(const KeyParameters& parameters) {
    return parameters.opsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN &&
           parameters.opsLimit <= crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE &&
           parameters.memLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN &&
           parameters.memLimit <= crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE;
}

std::optional<BookKey> BookKey::Derive(const SecureText& password, const KeyParameters& parameters) {
    // sodium_init answers 1 when it has already run, so only a negative result is a failure.
    if (!AreSoundParameters(parameters) || sodium_init() < 0) return std::nullopt;
    auto* bytes = static_cast<unsigned char*>(sodium_malloc(BookKeySize));
    if (bytes == nullptr) return std::nullopt;
    const char* text = password.empty() ? "" : password.data();
    // The check above has capped memLimit at the SENSITIVE limit of 1 GiB, so the cast loses
    // nothing even where size_t has 32 bits.
    if (crypto_pwhash(bytes, BookKeySize, text, password.size(), parameters.salt.data(), parameters.opsLimit,
                      static_cast<std::size_t>(parameters.memLimit), crypto_pwhash_ALG_ARGON2ID13) != 0) {
        sodium_free(bytes);
        return std::nullopt;
    }
    sodium_mprotect_noaccess(bytes);
    return BookKey(bytes, parameters);
}

std::optional<BookKey> BookKey::Make(const SecureText& password, unsigned long long opslimit,
                                     std::size_t memlimit) {
    // The cost is stored in 32 bits: without this test 4294967299 would be cut to 3 and make a
    // much cheaper key.
    if (sodium_init() < 0 || opslimit > UINT32_MAX) return std::nullopt;
    KeyParameters parameters;
    parameters.opsLimit = static_cast<uint32_t>(opslimit);
    parameters.memLimit = memlimit;
    randombytes_buf(parameters.salt.data(), parameters.salt.size());
    return Derive(password, parameters);
}

BookKey::BookKey(BookKey&& other) noexcept : bytes_(other.bytes_), parameters_(other.parameters_) {
    other.bytes_ = nullptr;
}

BookKey& BookKey::operator=(BookKey&& other) noexcept {
    if (this != &other) {
        if (bytes_ != nullptr) sodium_free(bytes_);
        bytes_ = other.bytes_;
        parameters_ = other.parameters_;
        other.bytes_ = nullptr;
    }
    return *this;
}

BookKey::~BookKey() {
    // sodium_free wipes the bytes before it unmaps them.
    if (bytes_ != nullptr) sodium_free(bytes_);
}

bool BookKey::matches(const SecureText& typed) const {
    // This costs a full Argon2id run. A derivation that fails, for lack of memory say, answers the
    // same as a wrong password.
    std::optional<BookKey> other = Derive(typed, parameters_);
    if (!other) return false;
    Access mine(*this);
    Access theirs(*other);
    return sodium_memcmp(mine.bytes(), theirs.bytes(), BookKeySize) == 0;
}

std::optional<BookKey> BookKey::subkey(uint64_t id) const {
    // Exactly eight characters with no terminating zero, as crypto_kdf takes them. Changing any of
    // them changes every subkey, and what was encrypted under the old ones no longer opens.
    static constexpr char Context[crypto_kdf_CONTEXTBYTES] = {'k', 'i', 'v', 's', 'i', 'd', 'e', 'f'};
    if (bytes_ == nullptr) return std::nullopt;
    auto* bytes = static_cast<unsigned char*>(sodium_malloc(BookKeySize));
    if (bytes == nullptr) return std::nullopt;
    {
        Access access(*this);
        crypto_kdf_derive_from_key(bytes, BookKeySize, id, Context, access.bytes());
    }
    sodium_mprotect_noaccess(bytes);
    return BookKey(bytes, parameters_);
}

BookKey::Access::Access(const BookKey& key) : key_(key) {
    if (key_.bytes_ != nullptr) sodium_mprotect_readonly(key_.bytes_);
}

BookKey::Access::~Access() {
    // No count of open Accesses is kept: the first to go seals the memory for any other on the
    // same key.
    if (key_.bytes_ != nullptr) sodium_mprotect_noaccess(key_.bytes_);
}

}  // namespace core
