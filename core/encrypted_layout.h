#pragma once
// The data file of a book with a password. After the signature block come the marker,
// the key's parameters and the stream header (together: the header, bound to the
// first chunk), then the records block encrypted with XChaCha20-Poly1305 in chunks of
// ChunkSize bytes (the last one shorter or equal, tagged final), then a checksum of
// every byte before it. The checksum needs no key: it tells a damaged file from a
// wrong password. Each pass over a full book costs milliseconds, so the writer and
// the reader run them side by side on threads of their own, over one buffer each.
#include <sodium.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/book_key.h"
#include "core/worker.h"

namespace core {

// Where a records block would start; its top bit is set, so it is never a count.
inline constexpr uint16_t EncryptedMarker = 0xE5C1;
inline constexpr std::size_t ChunkSize = 65536;
inline constexpr std::size_t ChecksumSize = 32;

// How far a buffer written front to back is final, for a reader on another thread.
class Progress {
public:
    // The first `size` bytes are final; `ended`: no more will come.
    void reach(std::size_t size, bool ended = false);
    // Waits until at least `size` bytes are final or no more will come; answers how many are.
    std::size_t await(std::size_t size);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t ready_ = 0;
    bool ended_ = false;
};

// Writes a records block of the size agreed into `block`, front to back, telling
// `written` each time a further part of it is final.
using BlockWriter = std::function<void(uint8_t* block, const std::function<void(std::size_t)>& written)>;

// The whole file into `file`, whose room is used again (fresh pages cost more than
// the cipher): `signature` (the signature block as every layout writes it), the
// header, the records block of `blockSize` bytes that `writeBlock` writes, encrypted
// while it is written, and the checksum. The block's plain bytes are wiped.
void EncryptBook(std::span<const uint8_t> signature, std::size_t blockSize, const BlockWriter& writeBlock,
                 const BookKey& key, std::vector<uint8_t>& file);
// The same of a block already written.
std::vector<uint8_t> EncryptBook(std::span<const uint8_t> signature, std::span<const uint8_t> recordsBlock,
                                 const BookKey& key);

struct EncryptedBook {
    std::vector<uint8_t> file;
    std::size_t chunksOffset = 0;  // everything before it is the header
    KeyParameters parameters;
};

// Reads the header whose marker starts at `markerOffset`. False for a damaged file
// (too short, unsound parameters); the checksum is ChecksumCheck's.
bool ParseEncryptedBook(std::vector<uint8_t> file, std::size_t markerOffset, EncryptedBook& book);

// The checksum of a parsed book, checked on a thread of its own from the moment this
// is made. With `read`, the file is still being read into book.file (sized whole
// already) and each byte is taken once `read` has it; the file is damaged when the
// read ends short.
class ChecksumCheck {
public:
    explicit ChecksumCheck(const EncryptedBook& book, Progress* read = nullptr);
    // Waits for it.
    bool sound();

private:
    const EncryptedBook& book_;
    bool sound_ = false;
    Worker worker_;
};

enum class DecryptOutcome {
    Records,   // block() holds the plain records block
    WrongKey,  // the first chunk does not authenticate
    Damaged,   // a later chunk fails, the final tag is missing or bytes follow it
};

// The records block decrypted chunk by chunk into one buffer on a thread of its own,
// from the moment this is made; its parts can be read as they authenticate. The
// buffer is wiped when this goes.
class BlockDecryption {
public:
    BlockDecryption(const EncryptedBook& book, const BookKey& key);
    ~BlockDecryption();
    BlockDecryption(const BlockDecryption&) = delete;
    BlockDecryption& operator=(const BlockDecryption&) = delete;

    // The block as every chunk would give it, from its start.
    std::span<uint8_t> block() { return {plain_.get(), plainSize_}; }
    // Waits until the first `size` bytes are decrypted and authenticated; answers how
    // many are, fewer when the stream stops short of them.
    std::size_t await(std::size_t size) { return progress_.await(size); }
    // Waits for the end of the stream.
    DecryptOutcome finish();

private:
    void decrypt(const EncryptedBook& book);

    // Not cleared first: every byte read is written by the decryption before.
    std::unique_ptr<uint8_t[]> plain_;
    std::size_t plainSize_ = 0;
    crypto_secretstream_xchacha20poly1305_state state_{};
    bool started_ = false;
    DecryptOutcome outcome_ = DecryptOutcome::Damaged;
    Progress progress_;
    Worker worker_;
};

// The whole records block of a small file (a sealed side file, a copy kept aside)
// decrypted at once, its checksum checked: Damaged when that fails.
DecryptOutcome DecryptRecordsBlock(const EncryptedBook& book, const BookKey& key,
                                   std::vector<uint8_t>& recordsBlock);

}  // namespace core
