// The encrypted layout's header and chunk reader on arbitrary bytes, which start at
// its marker. Each input gets its checksum, so that the reader behind it is reached;
// the key is fixed and cheap and the seeds are encrypted under it, so that mutations
// reach the chunks past the first. A records block that decrypts must come back the
// same through the writer.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/book_key.h"
#include "core/encrypted_layout.h"
#include "fuzz/fixed_key.h"

namespace {

std::vector<uint8_t> WithChecksum(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    file.resize(size + core::ChecksumSize);
    crypto_generichash(file.data() + size, core::ChecksumSize, data, size, nullptr, 0);
    return file;
}

// The records block when the book decrypts whole and its checksum holds.
std::optional<std::vector<uint8_t>> Decrypted(const core::EncryptedBook& book, const core::BookKey& key) {
    core::ChecksumCheck checksum(book);
    core::BlockDecryption decryption(book, key);
    const std::span<uint8_t> block = decryption.block();
    decryption.await(block.size());
    if (decryption.finish() != core::DecryptOutcome::Records || !checksum.sound()) return std::nullopt;
    return std::vector<uint8_t>(block.begin(), block.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const core::BookKey& key = fuzzing::FixedKey();
    core::EncryptedBook book;
    if (!core::ParseEncryptedBook(WithChecksum(data, size), 0, book)) return 0;
    const std::optional<std::vector<uint8_t>> recordsBlock = Decrypted(book, key);
    if (!recordsBlock) return 0;

    core::EncryptedBook again;
    if (!core::ParseEncryptedBook(core::EncryptBook({}, *recordsBlock, key), 0, again) ||
        Decrypted(again, key) != recordsBlock) {
        std::abort();
    }
    return 0;
}
