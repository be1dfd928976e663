/*
 * Builds and reads the encrypted form of a book. EncryptBook writes the header, encrypts the
 * records chunk by chunk and lets a second thread hash the finished bytes behind it. Reading takes
 * two steps: ParseEncryptedBook checks the header and checksum without a key and keeps the file
 * whole, then DecryptRecordsBlock needs that result and a key made from its parameters. Both
 * directions feed all bytes before the first chunk into that chunk's authentication, so the two
 * must agree on where the header ends.
 */
#include "core/encrypted_layout.h"

#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace core {

namespace {

constexpr std::size_t StreamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr std::size_t ChunkOverhead = crypto_secretstream_xchacha20poly1305_ABYTES;
// Marker, ops limit, memory limit, salt, stream header.
constexpr std::size_t HeaderSize = 2 + 4 + 8 + KeySaltSize + StreamHeaderSize;

// The lowest byte goes first: 0xE5C1 in 2 bytes is written as C1, E5.
void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

void Checksum(const uint8_t* bytes, std::size_t size, uint8_t (&out)[ChecksumSize]) {
    crypto_generichash(out, ChecksumSize, bytes, size, nullptr, 0);
}

// The checksum of a file while it is being written, taken on a second thread right
// behind the writer: over a full book it costs as much as the encryption itself. The
// bytes below each extent given are final; without a thread it is taken at the end.
class TrailingChecksum {
public:
    // The hash state is set up before the thread starts, because follow() updates it without a
    // lock. If no thread can be made, worker_ stays unjoinable and finish() hashes everything
    // itself.
    explicit TrailingChecksum(const uint8_t* bytes) : bytes_(bytes) {
        crypto_generichash_init(&state_, nullptr, 0, ChecksumSize);
        try {
            worker_ = std::thread([this] { follow(); });
        } catch (const std::system_error&) {
        }
    }
    // Reached with a running worker when finish() was not called, as when an exception unwinds.
    // Destroying a joinable std::thread would end the program, so it is joined first.
    ~TrailingChecksum() {
        if (worker_.joinable()) end(ready_);
    }
    TrailingChecksum(const TrailingChecksum&) = delete;
    TrailingChecksum& operator=(const TrailingChecksum&) = delete;

    // Sizes must not shrink from call to call: follow() subtracts what it has hashed from the size
    // given here.
    void extend(std::size_t size) {
        {
            const std::lock_guard lock(mutex_);
            ready_ = size;
        }
        wake_.notify_one();
    }
    // The checksum of the first `size` bytes.
    void finish(std::size_t size, uint8_t (&out)[ChecksumSize]) {
        // After the join no other thread touches state_, so the final step needs no lock.
        if (worker_.joinable()) end(size);
        else crypto_generichash_update(&state_, bytes_, size);
        crypto_generichash_final(&state_, out, ChecksumSize);
    }

private:
    void end(std::size_t size) {
        {
            const std::lock_guard lock(mutex_);
            // The last size and the end flag change under one lock, so the worker cannot see the
            // end without the size that goes with it.
            ready_ = size;
            ended_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    void follow() {
        std::size_t hashed = 0;
        for (bool ended = false; !ended;) {
            std::size_t ready = 0;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested before sleeping, so a notification sent while the worker
                // was hashing is not lost.
                wake_.wait(lock, [&] { return ready_ > hashed || ended_; });
                ready = ready_;
                ended = ended_;
            }
            // Hashing runs outside the lock, so extend() does not wait for it. Several extents may
            // have piled up and are taken in one go; at the end the length may be 0.
            crypto_generichash_update(&state_, bytes_ + hashed, ready - hashed);
            hashed = ready;
        }
    }

    const uint8_t* bytes_;
    crypto_generichash_state state_{};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t ready_ = 0;
    bool ended_ = false;
    std::thread worker_;
};

}  // namespace

std::vector<uint8_t> EncryptBook(std::span<const uint8_t> signature, std::span<const uint8_t> recordsBlock,
                                 const BookKey& key) {
    // Rounds up: 65537 bytes make 2 chunks, the second of 1 byte. An empty block still makes one
    // chunk, which carries the final tag that decryption insists on.
    const std::size_t chunks = std::max<std::size_t>(1, (recordsBlock.size() + ChunkSize - 1) / ChunkSize);
    // Reserved whole: the bytes never move while the checksum follows them.
    std::vector<uint8_t> file;
    file.reserve(signature.size() + HeaderSize + recordsBlock.size() + chunks * ChunkOverhead + ChecksumSize);
    file.assign(signature.begin(), signature.end());
    PutLittleEndian(file, EncryptedMarker, 2);
    PutLittleEndian(file, key.parameters().opsLimit, 4);
    PutLittleEndian(file, key.parameters().memLimit, 8);
    file.insert(file.end(), key.parameters().salt.begin(), key.parameters().salt.end());

    crypto_secretstream_xchacha20poly1305_state state;
    uint8_t streamHeader[StreamHeaderSize];
    {
        BookKey::Access access(key);
        crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader, access.bytes());
    }
    file.insert(file.end(), streamHeader, streamHeader + StreamHeaderSize);
    const std::size_t headerEnd = file.size();
    // Declared after the file, so on unwinding the worker is joined before the bytes it reads are
    // freed.
    TrailingChecksum checksum(file.data());
    checksum.extend(headerEnd);
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t offset = chunk * ChunkSize;
        const std::size_t length = std::min(ChunkSize, recordsBlock.size() - offset);
        const bool last = chunk + 1 == chunks;
        const std::size_t at = file.size();
        // Growing within the reserved capacity touches only bytes past the last extent, which the
        // worker does not read yet.
        file.resize(at + length + ChunkOverhead);
        // The header is bound to the first chunk, so that none of it can be changed.
        crypto_secretstream_xchacha20poly1305_push(
            &state, file.data() + at, nullptr, recordsBlock.data() + offset, length,
            chunk == 0 ? file.data() : nullptr, chunk == 0 ? headerEnd : 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        // Announced only after the push, when the chunk's bytes have their final values.
        checksum.extend(file.size());
    }
    // The stream state holds key material, so it is wiped once the last chunk is out.
    sodium_memzero(&state, sizeof state);
    uint8_t sum[ChecksumSize];
    checksum.finish(file.size(), sum);
    file.insert(file.end(), sum, sum + ChecksumSize);
    return file;
}

bool ParseEncryptedBook(std::vector<uint8_t> file, std::size_t markerOffset, EncryptedBook& book) {
    // The first test keeps the subtraction from wrapping below zero. The second guarantees the
    // fixed header, one empty chunk and the checksum, so the reads below stay inside the file.
    if (markerOffset > file.size() || file.size() - markerOffset < HeaderSize + ChunkOverhead + ChecksumSize) {
        return false;
    }
    const uint8_t* header = file.data() + markerOffset;
    if (GetLittleEndian(header, 2) != EncryptedMarker) return false;
    KeyParameters parameters;
    const uint64_t ops = GetLittleEndian(header + 2, 4);
    parameters.opsLimit = static_cast<uint32_t>(ops);
    parameters.memLimit = GetLittleEndian(header + 6, 8);
    // The offsets follow the order of writing: marker at 0, ops limit at 2, memory limit at 6,
    // salt at 14.
    std::copy_n(header + 14, KeySaltSize, parameters.salt.begin());
    if (!AreSoundParameters(parameters)) return false;
    uint8_t checksum[ChecksumSize];
    const std::size_t checked = file.size() - ChecksumSize;
    Checksum(file.data(), checked, checksum);
    if (sodium_memcmp(checksum, file.data() + checked, ChecksumSize) != 0) return false;
    // The book is filled only after every check has passed; on false it is left as it was.
    book.file = std::move(file);
    book.chunksOffset = markerOffset + HeaderSize;
    book.parameters = parameters;
    return true;
}

DecryptOutcome DecryptRecordsBlock(const EncryptedBook& book, const BookKey& key,
                                   std::vector<uint8_t>& recordsBlock) {
    recordsBlock.clear();
    const std::size_t end = book.file.size() - ChecksumSize;
    // The stream header is read from just before chunksOffset, so there must be room for it.
    if (book.chunksOffset < StreamHeaderSize || book.chunksOffset > end) return DecryptOutcome::Damaged;
    // The encrypted size exceeds the plain size, so the block does not reallocate while it grows
    // and leave plain records in freed memory.
    recordsBlock.reserve(end - book.chunksOffset);
    crypto_secretstream_xchacha20poly1305_state state;
    {
        BookKey::Access access(key);
        if (crypto_secretstream_xchacha20poly1305_init_pull(
                &state, book.file.data() + book.chunksOffset - StreamHeaderSize, access.bytes()) != 0) {
            return DecryptOutcome::Damaged;
        }
    }
    DecryptOutcome outcome = DecryptOutcome::Damaged;
    // A remainder too short to be a chunk ends the loop with the outcome still Damaged.
    for (std::size_t at = book.chunksOffset; end - at >= ChunkOverhead;) {
        const bool first = at == book.chunksOffset;
        // For 65537 plain bytes the lengths are 65553 and 18, each with 17 bytes of overhead.
        const std::size_t length = std::min(ChunkSize + ChunkOverhead, end - at);
        const std::size_t plainAt = recordsBlock.size();
        recordsBlock.resize(plainAt + length - ChunkOverhead);
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, recordsBlock.data() + plainAt, nullptr, &tag,
                                                       book.file.data() + at, length,
                                                       first ? book.file.data() : nullptr,
                                                       first ? book.chunksOffset : 0) != 0) {
            // The first chunk is the first thing that depends on the key, so its failure is taken
            // for a wrong password. Once it has passed, the key is proven and a later failure
            // means damage.
            outcome = first ? DecryptOutcome::WrongKey : DecryptOutcome::Damaged;
            break;
        }
        at += length;
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // Nothing may follow the final chunk.
            if (at == end) outcome = DecryptOutcome::Records;
            break;
        }
        // EncryptBook writes no other tags, so any other one leaves the outcome Damaged.
        if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) break;
    }
    sodium_memzero(&state, sizeof state);
    if (outcome != DecryptOutcome::Records) {
        // Chunks before the failure were already decrypted; they are wiped so that no partial
        // block reaches the caller.
        sodium_memzero(recordsBlock.data(), recordsBlock.size());
        recordsBlock.clear();
    }
    return outcome;
}

}  // namespace core
