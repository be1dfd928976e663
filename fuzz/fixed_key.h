#pragma once
// The key the encrypted fuzz targets and their seeds share: fixed, and as cheap to
// derive as Argon2id allows, so that every input reaches the chunks.
#include <sodium.h>

#include <cstdlib>
#include <optional>

#include "core/book_key.h"

namespace fuzzing {

inline const core::BookKey& FixedKey() {
    static const core::BookKey key = [] {
        core::KeyParameters parameters;
        parameters.opsLimit = crypto_pwhash_argon2id_OPSLIMIT_MIN;
        parameters.memLimit = crypto_pwhash_argon2id_MEMLIMIT_MIN;
        std::optional<core::BookKey> derived = core::BookKey::Derive(core::SecureText("fuzz"), parameters);
        if (!derived) std::abort();
        return std::move(*derived);
    }();
    return key;
}

}  // namespace fuzzing
