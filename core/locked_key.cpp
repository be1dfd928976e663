/*
 * Takes the key out of the open book on construction, and on unlock derives a candidate from the
 * typed text and puts it back only if its check matches.
 */
#include "core/locked_key.h"

#include <sodium.h>

#include "core/book_password.h"

namespace core {

namespace {

// A one-way check of a key's bytes; the key cannot be learnt from it.
std::array<unsigned char, 32> CheckOf(const BookKey& key) {
    static constexpr unsigned char Context[] = "kivrolen locked key check";
    std::array<unsigned char, 32> check{};
    BookKey::Access access(key);
    // The context serves as the hash key, without its closing zero byte, which sets this check
    // apart from a plain hash of the key.
    crypto_generichash(check.data(), check.size(), access.bytes(), BookKeySize, Context, sizeof Context - 1);
    return check;
}

}  // namespace

LockedKey::LockedKey() {
    std::optional<BookKey>& key = BookPassword().Key;
    if (!key) return;
    parameters_ = key->parameters();
    // The parameters and check must be taken before the reset below.
    check_ = CheckOf(*key);
    key.reset();
}

bool LockedKey::unlock(const SecureText& typed) {
    if (!parameters_) return BookPasswordMatches(typed);
    std::optional<BookKey> candidate = BookKey::Derive(typed, *parameters_);
    if (!candidate) return false;
    const std::array<unsigned char, 32> check = CheckOf(*candidate);
    if (sodium_memcmp(check.data(), check_.data(), check.size()) != 0) return false;
    BookPassword().Key = std::move(candidate);
    // With the key back, a further unlock goes through BookPasswordMatches.
    parameters_.reset();
    return true;
}

}  // namespace core
