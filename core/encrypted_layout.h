#pragma once
// The data file of a book with a password. After the signature block come the marker,
// the key's parameters and the stream header (together: the header, bound to the
// first chunk), then the records block encrypted with XChaCha20-Poly1305 in chunks of
// ChunkSize bytes (the last one shorter or equal, tagged final), then a checksum of
// every byte before it. The checksum needs no key: it tells a damaged file from a
// wrong password before the password is even asked for.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/book_key.h"

namespace core {

// Where a records block would start; its top bit is set, so it is never a count.
inline constexpr uint16_t EncryptedMarker = 0xE5C1;
inline constexpr std::size_t ChunkSize = 65536;
inline constexpr std::size_t ChecksumSize = 32;

// The whole file: `signature` (the signature block as every layout writes it), the
// header, the encrypted `recordsBlock` and the checksum.
std::vector<uint8_t> EncryptBook(std::span<const uint8_t> signature, std::span<const uint8_t> recordsBlock,
                                 const BookKey& key);

struct EncryptedBook {
    std::vector<uint8_t> file;
    std::size_t chunksOffset = 0;  // everything before it is the header
    KeyParameters parameters;
};

// Reads the header whose marker starts at `markerOffset` and checks the checksum.
// False for a damaged file (too short, unsound parameters, wrong checksum).
bool ParseEncryptedBook(std::vector<uint8_t> file, std::size_t markerOffset, EncryptedBook& book);

enum class DecryptOutcome {
    Records,   // `recordsBlock` holds the plain records block
    WrongKey,  // the first chunk does not authenticate
    Damaged,   // a later chunk fails, the final tag is missing or bytes follow it
};
DecryptOutcome DecryptRecordsBlock(const EncryptedBook& book, const BookKey& key,
                                   std::vector<uint8_t>& recordsBlock);

}  // namespace core
