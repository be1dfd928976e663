#pragma once
// The book's key while the program is locked: the key itself is wiped, and what stays
// (how it was derived and a one-way check of it) tells the right password when it is
// typed again, which remakes the key.
#include <array>
#include <optional>

#include "core/book_key.h"
#include "core/secure_text.h"

namespace core {

class LockedKey {
public:
    // Wipes the open book's key. A book without a key (a verifier only, or none)
    // keeps what it has; its password is checked as ever.
    LockedKey();
    LockedKey(const LockedKey&) = delete;
    LockedKey& operator=(const LockedKey&) = delete;

    // The typed text is the book password: true, and the key is back.
    bool unlock(const SecureText& typed);

private:
    std::optional<KeyParameters> parameters_;
    std::array<unsigned char, 32> check_{};
};

}  // namespace core
