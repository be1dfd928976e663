/*
 * Cuts the records into pieces of 4096, hashes each piece under its own seed on one to four
 * threads, and folds the piece hashes in order into one value. The threads share only the vector
 * of piece hashes and each writes its own slots, so no lock is needed; they are joined before the
 * fold reads it. The records must not change until the call returns.
 */
#include "core/book_fingerprint.h"

#include <sodium.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

namespace core {

namespace {

constexpr uint64_t P1 = 0x9E3779B185EBCA87, P2 = 0xC2B2AE3D27D4EB4F, P3 = 0x165667B19E3779F9;
// Records hashed as one piece; the pieces' hashes are then hashed in order, so that
// the result does not depend on how many threads took the pieces.
constexpr std::size_t PieceSize = 4096;

uint64_t Mix(uint64_t hash, uint64_t value) { return std::rotl(hash ^ (value * P2), 31) * P1; }

uint64_t HashPiece(std::span<const CardRecord* const> records, uint64_t seed) {
    uint64_t hash = seed;
    for (const CardRecord* record : records) {
        hash = Mix(hash, record->Fields.size());
        for (const std::string& field : record->Fields) {
            const char* at = field.data();
            std::size_t left = field.size();
            // Without the length, the fields "12345678", "9" and the fields "123456789", "" would
            // feed in the same words.
            hash = Mix(hash, left);
            for (; left >= 8; at += 8, left -= 8) {
                uint64_t word = 0;
                std::memcpy(&word, at, 8);
                hash = Mix(hash, word);
            }
            // The last 1 to 7 bytes go into a zeroed word: 13 bytes give one full word and one
            // holding 5.
            if (left > 0) {
                uint64_t word = 0;
                std::memcpy(&word, at, left);
                hash = Mix(hash, word);
            }
        }
    }
    return hash;
}

}  // namespace

uint64_t NewFingerprintSeed() {
    uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

uint64_t Fingerprint(std::span<const CardRecord* const> records, uint64_t seed) {
    const std::size_t pieces = (records.size() + PieceSize - 1) / PieceSize;
    std::vector<uint64_t> hashes(pieces);
    auto hashPieces = [&](std::size_t from, std::size_t step) {
        for (std::size_t p = from; p < pieces; p += step) {
            hashes[p] = HashPiece(records.subspan(p * PieceSize, std::min(PieceSize, records.size() - p * PieceSize)),
                                  seed + p * P3);
        }
    };
    // hardware_concurrency may answer 0, and no records make no pieces; the clamp still leaves one
    // thread, the calling one. With three threads, thread 1 takes pieces 1, 4, 7 and so on.
    const std::size_t threads =
        std::clamp<std::size_t>(std::min<std::size_t>(pieces, std::thread::hardware_concurrency()), 1, 4);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(hashPieces, t, threads);
    hashPieces(0, threads);
    for (std::thread& helper : helpers) helper.join();
    uint64_t hash = Mix(seed, records.size());
    for (uint64_t piece : hashes) hash = Mix(hash, piece);
    hash ^= hash >> 33;
    hash *= P2;
    hash ^= hash >> 29;
    return hash;
}

}  // namespace core
