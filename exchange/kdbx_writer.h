#pragma once
// A book as a KDBX 4 file that KeePassXC and the phone apps open: ChaCha20, Argon2id,
// gzip, the ChaCha20 inner stream for the passwords. One entry per record, in the group
// its User Category names ("/" nests groups, as the import joins them); the fields the
// KeePass entry has no place for go in string fields of their own names, which the
// import recognises, so export and import give back the same records. Each record's
// entry UUID is derived from its content under the book's secret, so it stays the same
// from export to export while the record is unchanged.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/record_merge.h"
#include "exchange/kdbx_key.h"
#include "exchange/kdbx_reader.h"
#include "exchange/record_check.h"

namespace exchange {

// The derivation the export uses: Argon2id over 64 MiB on two lanes, as many passes
// as take about `target` here (measured), at least two.
inline constexpr uint64_t ExportArgon2MemoryBytes = 64u << 20;
inline constexpr uint32_t ExportArgon2Parallelism = 2;
KdbxKdf CalibratedExportKdf(std::chrono::milliseconds target);

inline constexpr std::size_t BookSecretSize = 32;

// The keyed BLAKE2b of a record's ten fields under the book's secret, as the record
// merge takes digests.
core::RecordDigest DigestOf(const RecordFields& fields, const SecureBytes& secret);
// The entry UUID of the `occurrence`-th record (from 0) with this digest.
KdbxUuid EntryUuidOf(const core::RecordDigest& digest, uint32_t occurrence, const SecureBytes& secret);

// The file's bytes; none, with the reason, when the key is unusable or a record holds
// what XML cannot (text that is not UTF-8, a control character other than a tab or a
// line break). `now` (seconds since 0001-01-01 UTC) is the time of a record without a
// Date.
std::optional<std::vector<uint8_t>> WriteKdbx(std::span<const RecordFields> records, const KdbxKey& key,
                                              KdbxKdf kdf, const SecureBytes& secret, int64_t now,
                                              std::string& error);

// The KDBX 4 container around a payload that is already the gzip of the inner header
// and the XML (the writer's last step; tests seal payloads of their own with it).
std::optional<std::vector<uint8_t>> SealKdbx(std::span<const uint8_t> gzippedPayload, const KdbxKey& key,
                                             KdbxKdf kdf, std::string& error);

// Seconds since 0001-01-01 UTC of the system clock.
int64_t KdbxNow();

}  // namespace exchange
