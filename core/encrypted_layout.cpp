/*
 * Seals a records block into a book file and opens it again; the file is signature, header,
 * encrypted chunks and a checksum over everything before it. Writing is a pipeline of three
 * threads, in which each stage waits on a Progress that the stage ahead of it advances. Reading
 * starts with ParseEncryptedBook, after which ChecksumCheck and BlockDecryption work side by side
 * on the same EncryptedBook, which must stay in place until both have joined their workers. What
 * the decryption yields counts only once its outcome is Records.
 */
#include "core/encrypted_layout.h"

#include <algorithm>

namespace core {

namespace {

constexpr std::size_t StreamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr std::size_t ChunkOverhead = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr std::size_t SealedChunkSize = ChunkSize + ChunkOverhead;
// Marker, ops limit, memory limit, salt, stream header.
constexpr std::size_t HeaderSize = 2 + 4 + 8 + KeySaltSize + StreamHeaderSize;

// The byte order is fixed, so the file reads the same on every machine: 0x9602 in two bytes is
// stored as 02 96.
void PutLittleEndian(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

// The checksum of the bytes `progress` makes final, up to `size`, as they come.
void FollowingChecksum(const uint8_t* bytes, std::size_t size, Progress& progress, uint8_t (&out)[ChecksumSize]) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, ChecksumSize);
    for (std::size_t hashed = 0; hashed < size;) {
        // Asks for just one byte more but takes all that is ready. The cap at `size` matters when
        // the progress also covers bytes beyond it, such as the stored checksum.
        const std::size_t ready = std::min(size, progress.await(hashed + 1));
        // await falls short only when the progress has ended, so the sum then covers fewer bytes
        // than asked and the caller has to find that out itself.
        if (ready <= hashed) break;
        crypto_generichash_update(&state, bytes + hashed, ready - hashed);
        hashed = ready;
    }
    crypto_generichash_final(&state, out, ChecksumSize);
}

}  // namespace

// Call it after the bytes up to `size` are written: the mutex then makes them visible to a thread
// that await lets go on.
void Progress::reach(std::size_t size, bool ended) {
    {
        const std::lock_guard lock(mutex_);
        ready_ = size;
        ended_ = ended;
    }
    wake_.notify_all();
}

// May return more than was asked, or less once the progress has ended, so callers must look at the
// result.
std::size_t Progress::await(std::size_t size) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return ready_ >= size || ended_; });
    return ready_;
}

void EncryptBook(std::span<const uint8_t> signature, std::size_t blockSize, const BlockWriter& writeBlock,
                 const BookKey& key, std::vector<uint8_t>& file) {
    // Rounded up, so ChunkSize + 1 bytes take two chunks. An empty block still gets one, because
    // the stream needs a chunk to carry its final tag.
    const std::size_t chunks = std::max<std::size_t>(1, (blockSize + ChunkSize - 1) / ChunkSize);
    const std::size_t headerEnd = signature.size() + HeaderSize;
    const std::size_t bodyEnd = headerEnd + blockSize + chunks * ChunkOverhead;
    // Reserved whole: the bytes never move while the threads follow them. Neither
    // buffer is cleared first; each byte is written before it is read.
    file.clear();
    file.reserve(bodyEnd + ChecksumSize);
    file.resize(headerEnd);
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(std::max<std::size_t>(1, blockSize));
    std::copy(signature.begin(), signature.end(), file.begin());
    uint8_t* header = file.data() + signature.size();
    // Offsets follow the header's field sizes: marker at 0, ops limit at 2, memory limit at 6,
    // salt at 14 and the stream header right after the salt.
    PutLittleEndian(header, EncryptedMarker, 2);
    PutLittleEndian(header + 2, key.parameters().opsLimit, 4);
    PutLittleEndian(header + 6, key.parameters().memLimit, 8);
    std::copy(key.parameters().salt.begin(), key.parameters().salt.end(), header + 14);

    crypto_secretstream_xchacha20poly1305_state state;
    {
        BookKey::Access access(key);
        // Writes the stream header into the file buffer. This has to come before the first chunk
        // is sealed, since that chunk authenticates the header bytes.
        crypto_secretstream_xchacha20poly1305_init_push(&state, header + 14 + KeySaltSize, access.bytes());
    }
    // The block is written here, encrypted on a second thread behind the writer, and
    // the checksum taken on a third behind the encryption.
    Progress written, sealed;
    // Signature and header are final by now, so the checksum can start on them before any chunk is
    // sealed.
    sealed.reach(headerEnd);
    Worker encryption;
    encryption.start([&] {
        uint8_t* out = file.data() + headerEnd;
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            const std::size_t offset = chunk * ChunkSize;
            const std::size_t length = std::min(ChunkSize, blockSize - offset);
            const bool last = chunk + 1 == chunks;
            // Waits until the writer has declared this chunk's bytes final; the writer must not
            // touch bytes it has already reported.
            written.await(offset + length);
            // Stays within the reserved capacity, so nothing moves under the checksum thread,
            // which reads the earlier bytes through a plain pointer.
            file.resize(file.size() + length + ChunkOverhead);
            // The header is bound to the first chunk, so that none of it can be changed.
            crypto_secretstream_xchacha20poly1305_push(
                &state, out, nullptr, block.get() + offset, length, chunk == 0 ? file.data() : nullptr,
                chunk == 0 ? headerEnd : 0,
                last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                     : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
            out += length + ChunkOverhead;
            sealed.reach(static_cast<std::size_t>(out - file.data()), last);
        }
    });
    uint8_t sum[ChecksumSize];
    Worker checksum;
    checksum.start([&, bytes = file.data()] { FollowingChecksum(bytes, bodyEnd, sealed, sum); });
    writeBlock(block.get(), [&written](std::size_t size) { written.reach(size); });
    // Reports the whole block even if the writer never reported any progress, as in the overload
    // below; without it the encryption would wait forever.
    written.reach(blockSize, true);
    encryption.join();
    // Both threads must be done before the sum is appended: one changes the vector's size, the
    // other fills `sum`.
    checksum.join();
    file.insert(file.end(), sum, sum + ChecksumSize);
    sodium_memzero(&state, sizeof state);
    sodium_memzero(block.get(), blockSize);
}

std::vector<uint8_t> EncryptBook(std::span<const uint8_t> signature, std::span<const uint8_t> recordsBlock,
                                 const BookKey& key) {
    std::vector<uint8_t> file;
    EncryptBook(
        signature, recordsBlock.size(),
        [&](uint8_t* block, const std::function<void(std::size_t)>&) {
            std::copy(recordsBlock.begin(), recordsBlock.end(), block);
        },
        key, file);
    return file;
}

// `book` is left untouched when this returns false, because the file is moved into it only after
// the last check.
bool ParseEncryptedBook(std::vector<uint8_t> file, std::size_t markerOffset, EncryptedBook& book) {
    // The first test keeps the subtraction from wrapping. The smallest file accepted has a header,
    // one empty chunk and the checksum.
    if (markerOffset > file.size() || file.size() - markerOffset < HeaderSize + ChunkOverhead + ChecksumSize) {
        return false;
    }
    const uint8_t* header = file.data() + markerOffset;
    if (GetLittleEndian(header, 2) != EncryptedMarker) return false;
    KeyParameters parameters;
    const uint64_t ops = GetLittleEndian(header + 2, 4);
    parameters.opsLimit = static_cast<uint32_t>(ops);
    parameters.memLimit = GetLittleEndian(header + 6, 8);
    std::copy_n(header + 14, KeySaltSize, parameters.salt.begin());
    // These values come from the file before anything in it is authenticated, so they are judged
    // before they are handed on for a key.
    if (!AreSoundParameters(parameters)) return false;
    book.file = std::move(file);
    // Points past the stream header, which BlockDecryption finds by stepping back StreamHeaderSize
    // bytes from here.
    book.chunksOffset = markerOffset + HeaderSize;
    book.parameters = parameters;
    return true;
}

// Without `read` the file is already whole and is hashed in one go; with it, the hashing follows
// the reading and ends with it.
ChecksumCheck::ChecksumCheck(const EncryptedBook& book, Progress* read) : book_(book) {
    worker_.start([this, read] {
        const std::size_t size = book_.file.size();
        const std::size_t checked = size - ChecksumSize;
        uint8_t checksum[ChecksumSize];
        if (read == nullptr) {
            crypto_generichash(checksum, ChecksumSize, book_.file.data(), checked, nullptr, 0);
        } else {
            FollowingChecksum(book_.file.data(), checked, *read, checksum);
            // A reading that ended early has no complete stored checksum to compare with, so
            // `sound_` is not set.
            if (read->await(size) < size) return;
        }
        sound_ = sodium_memcmp(checksum, book_.file.data() + checked, ChecksumSize) == 0;
    });
}

bool ChecksumCheck::sound() {
    worker_.join();
    return sound_;
}

BlockDecryption::BlockDecryption(const EncryptedBook& book, const BookKey& key) {
    const std::size_t end = book.file.size() - ChecksumSize;
    if (book.chunksOffset < StreamHeaderSize || book.chunksOffset > end) {
        // Ended at once, so that a thread waiting for decrypted bytes is released instead of
        // waiting for a worker that never starts.
        progress_.reach(0, true);
        return;
    }
    // The size every chunk up to the last would give; a stream that stops short of it
    // is damaged.
    const std::size_t sealed = end - book.chunksOffset;
    const std::size_t rest = sealed % SealedChunkSize;
    std::size_t size = sealed / SealedChunkSize * ChunkSize;
    // Two full sealed chunks and a rest of ChunkOverhead + 5 give 2 * ChunkSize + 5 bytes. A rest
    // shorter than the overhead cannot be a chunk and adds nothing.
    if (rest >= ChunkOverhead) size += rest - ChunkOverhead;
    plain_ = std::make_unique_for_overwrite<uint8_t[]>(size);
    plainSize_ = size;
    {
        BookKey::Access access(key);
        started_ = crypto_secretstream_xchacha20poly1305_init_pull(
                       &state_, book.file.data() + book.chunksOffset - StreamHeaderSize, access.bytes()) == 0;
    }
    if (!started_) {
        progress_.reach(0, true);
        return;
    }
    worker_.start([this, &book] { decrypt(book); });
}

BlockDecryption::~BlockDecryption() {
    // The worker writes to the state and the plain bytes, so it has to end before they are wiped.
    worker_.join();
    sodium_memzero(&state_, sizeof state_);
    if (plain_) sodium_memzero(plain_.get(), plainSize_);
}

void BlockDecryption::decrypt(const EncryptedBook& book) {
    const std::size_t end = book.file.size() - ChecksumSize;
    std::size_t plainAt = 0;
    for (std::size_t at = book.chunksOffset; end - at >= ChunkOverhead;) {
        const bool first = at == book.chunksOffset;
        const std::size_t length = std::min(SealedChunkSize, end - at);
        unsigned char tag = 0;
        // The first chunk authenticates everything before the chunks, just as EncryptBook bound
        // it, so a changed signature or header fails here too.
        if (crypto_secretstream_xchacha20poly1305_pull(&state_, plain_.get() + plainAt, nullptr, &tag,
                                                       book.file.data() + at, length,
                                                       first ? book.file.data() : nullptr,
                                                       first ? book.chunksOffset : 0) != 0) {
            // A damaged first chunk or header fails in the same way as a wrong key;
            // DecryptRecordsBlock lets the checksum tell the two apart.
            if (first) outcome_ = DecryptOutcome::WrongKey;
            break;
        }
        at += length;
        plainAt += length - ChunkOverhead;
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // Nothing may follow the final chunk.
            if (at == end) outcome_ = DecryptOutcome::Records;
            break;
        }
        // EncryptBook writes no tags but these two, so another one ends the stream without a
        // Records outcome.
        if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) break;
        // Lets a follower use the chunk before the stream is finished. The closing reach may go
        // back to 0, and then what was used has to be dropped.
        progress_.reach(plainAt);
    }
    // A stream that went wrong shows nothing of what it decrypted.
    progress_.reach(outcome_ == DecryptOutcome::Records ? plainAt : 0, true);
}

DecryptOutcome BlockDecryption::finish() {
    worker_.join();
    // A stream that never started counts as damaged, whatever `outcome_` holds.
    return started_ ? outcome_ : DecryptOutcome::Damaged;
}

DecryptOutcome DecryptRecordsBlock(const EncryptedBook& book, const BookKey& key,
                                   std::vector<uint8_t>& recordsBlock) {
    recordsBlock.clear();
    ChecksumCheck checksum(book);
    BlockDecryption decryption(book, key);
    DecryptOutcome outcome = decryption.finish();
    // An unsound checksum overrides even WrongKey, so a damaged file is not reported as a mistyped
    // password.
    if (!checksum.sound()) outcome = DecryptOutcome::Damaged;
    if (outcome == DecryptOutcome::Records) recordsBlock.assign(decryption.block().begin(), decryption.block().end());
    return outcome;
}

}  // namespace core
