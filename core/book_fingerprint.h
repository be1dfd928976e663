#pragma once
// A fast seeded 64-bit hash of a book's records in their order, every field and every
// field count taken: whether a save has anything to write is told by it, without
// keeping any of the book's texts. Not a defence against anyone; the seed, new each
// run, keeps it from being the same for the same book twice.
#include <cstdint>
#include <span>

#include "core/card_record.h"

namespace core {

uint64_t NewFingerprintSeed();

// The same for the same records in the same order under the same seed, whatever the
// number of threads it runs on.
uint64_t Fingerprint(std::span<const CardRecord* const> records, uint64_t seed);

}  // namespace core
