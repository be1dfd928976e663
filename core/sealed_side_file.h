#pragma once
// A side file of a book with a password (the pick lists), sealed: a marker of its own,
// then the file's plain bytes in the encrypted layout of the book's records (key
// parameters, chunks, checksum), under a subkey of the book key for each kind of file.
// A reader that knows only the plain layout takes the marker for a broken header.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/book_key.h"

namespace core {

// As a 16-bit count it is negative, which no plain side file holds.
inline constexpr uint16_t SealedSideFileMarker = 0xE5C3;

enum class SideFileKind : uint64_t { PickList1 = 1, PickList2 = 2 };

// The bytes begin with the marker (whether or not the rest is sound).
bool IsSealedSideFile(std::span<const uint8_t> file);

// The sealed file of `plain`; none when the subkey cannot be made.
std::optional<std::vector<uint8_t>> SealSideFile(std::span<const uint8_t> plain, SideFileKind kind,
                                                 const BookKey& bookKey);

// The parameters of the book key a sealed file was made under; none for a damaged file.
std::optional<KeyParameters> SealedSideFileParameters(std::span<const uint8_t> file);

enum class UnsealOutcome {
    Opened,    // `plain` holds the file's plain bytes
    WrongKey,  // sealed under another key
    Damaged,   // not sound: the checksum, a chunk or the layout
};
UnsealOutcome UnsealSideFile(std::span<const uint8_t> file, SideFileKind kind, const BookKey& bookKey,
                             std::vector<uint8_t>& plain);

}  // namespace core
