#pragma once
// Buffered little-endian streams for the program's own file layouts: 16-bit-length
// texts, collections (Count, Limit, Delta, items, duplicates byte) and type-numbered
// objects. Every read answers false on failure and the failure is sticky, so a reader
// can run a whole record and test once; nothing is ever allocated beyond what the
// bytes still unread can hold.
#include <cerrno>
#include <cstdint>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::size_t StreamBufferSize = 2048;
// The error() of a name that holds something other than a regular file.
inline constexpr int NotRegularFileError = -1;

// Count, Limit and Delta of a stored collection.
struct CollectionHeader {
    int16_t count = 0;
    int16_t limit = 0;
    int16_t delta = 0;
};

class InStream {
public:
    InStream() = default;
    // Reads from memory instead of a file (tests, fuzzing).
    explicit InStream(std::vector<uint8_t> bytes);
    ~InStream();
    InStream(const InStream&) = delete;
    InStream& operator=(const InStream&) = delete;

    // Opens a file for reading; false when it cannot be opened or is no regular file.
    bool open(const std::string& path);
    void close();

    bool good() const { return !failed_; }
    // Why the last open failed: an errno value, or NotRegularFileError; 0 after a
    // successful open.
    int error() const { return error_; }
    uint64_t size() const { return size_; }
    uint64_t position() const { return position_; }
    uint64_t remaining() const { return size_ - position_; }
    bool seek(uint64_t offset);

    bool readU8(uint8_t& value);
    bool readU16(uint16_t& value);
    bool readS16(int16_t& value);
    bool readU32(uint32_t& value);
    bool readS32(int32_t& value);
    // Exactly n raw bytes; fails without allocating when fewer remain.
    bool readBytes(std::size_t n, std::string& out);
    bool readBytes(std::size_t n, std::vector<uint8_t>& out);
    // A 16-bit length followed by that many bytes; length 0 is the empty text.
    bool readText16(std::string& out);
    // Count, Limit, Delta. Fails for a negative Count, a Limit below Count, or a
    // Count above maxCount.
    bool readCollectionHeader(CollectionHeader& header, int maxCount);
    // A stored object type number: fails when it is not registered or is not the
    // expected one.
    bool readTypeNumber(uint16_t expected);

private:
    bool fill();
    bool take(void* out, std::size_t n);
    bool fail();
    bool openFailed(int error);

    std::FILE* file_ = nullptr;
    std::vector<uint8_t> memory_;
    bool fromMemory_ = false;
    uint8_t buffer_[StreamBufferSize] = {};
    std::size_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferLength_ = 0;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

// Writes a file through a 2048-byte buffer (a longer run goes to the file in one
// write). The file is built under a temporary name
// ("<name>.tmp-XXXXXX") beside its target and only replaces the target on commit(),
// after it has been flushed to disk: a crash or a full disk never leaves a torn file
// behind. A target that is a symbolic link is written through to the file it names;
// the mode of the file replaced is kept, a new file is 0600. A name that holds no
// regular file (a directory, a FIFO, a device) is never written, renamed or deleted.
class OutStream {
public:
    OutStream() = default;
    ~OutStream();
    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;

    // What becomes of the mode of a file replaced.
    enum class Mode { KeepReplaced, Private };
    // Starts a new file that will replace `path`; false when it cannot be created or
    // `path` holds something other than a regular file. With Mode::Private the file is
    // 0600 even where it replaces one of another mode.
    bool create(const std::string& path, Mode mode = Mode::KeepReplaced);
    bool good() const { return !failed_; }
    // Why the first failure since create() happened: an errno value, or
    // NotRegularFileError; 0 while nothing failed.
    int error() const { return error_; }

    bool writeU8(uint8_t value);
    bool writeU16(uint16_t value);
    bool writeS16(int16_t value);
    bool writeU32(uint32_t value);
    bool writeS32(int32_t value);
    bool writeBytes(const void* data, std::size_t n);
    // Fails for a text longer than 65535 bytes.
    bool writeText16(const std::string& text);
    bool writeCollectionHeader(const CollectionHeader& header);

    // Flushes, syncs and renames the file into place. With a backup name, the file
    // that stood there before is kept under that name (an older backup is deleted).
    // When the target holds these very bytes already, it stays untouched (no backup
    // either) and the temporary file goes.
    // False when anything failed; the target is then left as it was.
    bool commit(const std::string& backupPath = {});
    // Drops the temporary file; the target is untouched.
    void discard();

private:
    bool flushBuffer();
    bool fail(int error = errno);

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    uint8_t buffer_[StreamBufferSize] = {};
    std::size_t bufferLength_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

// The file a save of `path` replaces: the file a symbolic link finally names, else
// `path` itself.
std::string SaveTarget(const std::string& path);

// Removes the temporary files that saves of `path` cut short by a crash or a kill left
// beside it. Only the copy of the program that holds the lock may call it: another
// copy's running save would lose its file.
void RemoveLeftoverTemporaries(const std::string& path);

// For a file that another writer makes (the PDF printer): an empty file beside
// `target`, 0600, under the temporary name an OutStream would use; empty when none can
// be made or `target` holds something other than a regular file.
std::string MakeTemporaryBeside(const std::string& target);
// Syncs `temporary` to disk and renames it over `target`, as OutStream::commit does;
// false (and `temporary` removed) when that fails.
bool ReplaceWithTemporary(const std::string& temporary, const std::string& target);

// The stored object type numbers a program reads, registered at start-up before
// anything is read: the platform's part of the program state (platform/state_binding.h).
struct StoredTypeRegistry {
    std::map<uint16_t, std::string> names;
};
void RegisterStoredType(uint16_t number, const char* name);
bool IsStoredTypeRegistered(uint16_t number);

}  // namespace platform
