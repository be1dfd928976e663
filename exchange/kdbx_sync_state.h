#pragma once
// What a book keeps beside itself of its KeePass files ("DATA.kdbx-sync" beside
// "DATA.dat"): the book's secret, under which the export derives entry UUIDs and the
// sync digests records, and for each file synced the digests of the records last
// written to it, the base of the next sync. No text of a record is kept. For a book
// with a password the file is encrypted (XChaCha20-Poly1305) under a key derived from
// the book's key; a book whose password changed cannot read it, and its next sync is
// two-way, as the first is.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/record_merge.h"
#include "exchange/kdbx_key.h"

namespace exchange {

struct KdbxSyncState {
    SecureBytes secret;  // BookSecretSize bytes
    // The digests written to each file, by its absolute path.
    std::map<std::string, std::vector<core::RecordDigest>> bases;
};

// A state with a fresh random secret and no bases.
KdbxSyncState NewKdbxSyncState();

// "<book without its extension>.kdbx-sync".
std::string KdbxSyncStatePath(const std::string& bookPath);

// The key the state is encrypted under, derived from the book's 32-byte key.
SecureBytes KdbxSyncStateKey(const unsigned char* bookKey);

// The state from the file's bytes; none for a damaged file or one this key cannot
// open. `key` is KdbxSyncStateKey's, or null for a book without a password.
std::optional<KdbxSyncState> ReadKdbxSyncState(std::span<const uint8_t> bytes, const SecureBytes* key);
std::vector<uint8_t> WriteKdbxSyncState(const KdbxSyncState& state, const SecureBytes* key);

// After the book's password changed, its state can no longer be opened, and one written
// readable before the book had a password would keep the book's secret in the clear: it
// is removed, and the next sync is two-way. False, with errno, when it stays.
bool ForgetKdbxSyncState(const std::string& bookPath);

}  // namespace exchange
