#pragma once
// What a file held when the program last read or wrote it, so that a save can tell
// whether another program (a sync client, a second machine) changed the file since.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct stat;

namespace core {

struct DiskVersion {
    bool exists = false;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    // Tells changed contents apart from a file merely touched; not a defence against
    // anyone, who could as well write the file, so a fast hash serves. A file larger
    // than any book (MostBookFileBytes) is not read, and its hash stays 0.
    uint64_t hash = 0;
};

// The hash of DiskVersion, over bytes given piece by piece.
class ContentHasher {
public:
    ContentHasher();
    void add(const void* bytes, std::size_t size);
    uint64_t result() const;

private:
    void addBlock(const unsigned char* block);

    uint64_t lanes_[4];
    unsigned char pending_[32] = {};
    std::size_t pendingSize_ = 0;
    uint64_t size_ = 0;
};

// Opens a file to read it without waiting for a writer when it is a FIFO; -1 with
// errno set when it cannot be opened. The caller checks that it is a regular file.
int OpenForReading(const std::string& path);

// The file as it is now (exists false when there is none), read through a bounded
// buffer; with its bytes when asked for, except for a file larger than any book (no
// bytes). Nothing when it is there but cannot be read.
std::optional<DiskVersion> ReadDiskVersion(const std::string& path, std::string* bytes = nullptr);

// The file just written with these bytes, without reading it back (read back when
// its size says it holds something else).
std::optional<DiskVersion> WrittenDiskVersion(const std::string& path, const void* bytes, std::size_t size);
// The version of a file with this status and these bytes.
DiskVersion WrittenVersion(const struct stat& info, const void* bytes, std::size_t size);
// The version of a file with this status whose bytes gave `hash`.
DiskVersion HashedVersion(const struct stat& info, uint64_t size, uint64_t hash);

// True when `now` holds other bytes than `seen` did: the contents decide, whatever the
// size and modification time say; only a file too large to be read is judged by its
// size and time.
bool ChangedSince(const DiskVersion& seen, const DiskVersion& now);

// Where another program's version of the book is kept: the book's name up to the
// first "." of the file's own name, ".conflict-YYYYMMDD-HHMMSS" (local time) and
// ".dat"; "-2", "-3"... before ".dat" while that names a file already.
std::string ConflictName(const std::string& path, std::time_t when);

}  // namespace core
