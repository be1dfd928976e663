/*
 * Hashes a file's bytes as they are read and compares two such readings to tell whether the
 * contents changed. ReadDiskVersion feeds each piece to a ContentHasher and packs size, time and
 * hash through HashedVersion; WrittenVersion does the same for bytes still in memory, so equal
 * bytes give equal hashes either way. ChangedSince judges two of these versions, and ConflictName
 * finds a free name for a second copy.
 */
#include "core/disk_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/data_file_format.h"

namespace core {

namespace {
constexpr uint64_t P1 = 0x9E3779B185EBCA87, P2 = 0xC2B2AE3D27D4EB4F, P3 = 0x165667B19E3779F9;
// The piece a file is read in.
constexpr std::size_t ReadPiece = 65536;
}  // namespace

// A fast hash of a file's bytes: four lanes of multiply-and-rotate rounds over blocks
// of 32 bytes, the rest a byte at a time, then a final mix of every bit.
ContentHasher::ContentHasher() : lanes_{P1 + P2, P2, 0, 0 - P1} {}

void ContentHasher::addBlock(const unsigned char* block) {
    for (std::size_t k = 0; k < 4; ++k) {
        uint64_t word = 0;
        // Copied out because the block may start at an address not aligned for a 64-bit word.
        std::memcpy(&word, block + 8 * k, 8);
        lanes_[k] = std::rotl(lanes_[k] + word * P2, 31) * P1;
    }
}

// Between calls pendingSize_ stays below 32, and the hash does not depend on how the bytes were
// split. Adding 20 bytes and then 50 takes 12 to fill the pending block, hashes it, hashes 32 more
// in place and keeps the last 6.
void ContentHasher::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_ += size;
    if (pendingSize_ > 0) {
        const std::size_t taken = std::min(size, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, bytes, taken);
        pendingSize_ += taken;
        bytes += taken;
        size -= taken;
        // The input is used up here; going on would set pendingSize_ to 0 below and lose the bytes
        // held.
        if (pendingSize_ < sizeof pending_) return;
        addBlock(pending_);
        pendingSize_ = 0;
    }
    for (; size >= 32; bytes += 32, size -= 32) addBlock(bytes);
    std::memcpy(pending_, bytes, size);
    pendingSize_ = size;
}

// Changes no member, so more bytes may be added afterwards and the result asked for again.
uint64_t ContentHasher::result() const {
    uint64_t hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
                    std::rotl(lanes_[3], 18) + size_;
    for (std::size_t at = 0; at < pendingSize_; ++at) hash = std::rotl(hash ^ (pending_[at] * P3), 11) * P1;
    // A multiplication carries changes only towards higher bits, so the shifts between bring the
    // high bits back down.
    hash ^= hash >> 33;
    hash *= P2;
    hash ^= hash >> 29;
    hash *= P3;
    return hash ^ (hash >> 32);
}

int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only the opening must not wait; the reads that follow get an ordinary blocking descriptor.
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<DiskVersion> ReadDiskVersion(const std::string& path, std::string* bytes) {
    DiskVersion version;
    const int fd = OpenForReading(path);
    // Only a missing file counts as "not there". A refusal such as missing permission gives
    // nothing, so that it is not taken for a deleted book.
    if (fd < 0) return errno == ENOENT ? std::optional(version) : std::nullopt;
    struct stat info {};
    // Asked of the open descriptor, not the path, so the status belongs to the very file that is
    // read even if the name is replaced meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size > MostBookFileBytes) {
        ::close(fd);
        if (bytes != nullptr) bytes->clear();
        return HashedVersion(info, size, 0);
    }
    // Read in pieces to its end, however it grows meanwhile, up to what a book can be.
    ContentHasher hasher;
    std::string content;
    if (bytes != nullptr) content.reserve(static_cast<std::size_t>(size));
    std::vector<char> piece(ReadPiece);
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        hasher.add(piece.data(), static_cast<std::size_t>(got));
        if (bytes != nullptr) content.append(piece.data(), static_cast<std::size_t>(got));
        total += static_cast<uint64_t>(got);
        // The size check above saw only the size at opening; a file that grows past the limit
        // while being read is stopped here.
        if (total > MostBookFileBytes) {
            ::close(fd);
            if (bytes != nullptr) bytes->clear();
            return HashedVersion(info, total, 0);
        }
    }
    ::close(fd);
    // The size is the count of bytes hashed, not the one fstat gave, so size and hash describe the
    // same contents.
    version = HashedVersion(info, total, hasher.result());
    if (bytes != nullptr) *bytes = std::move(content);
    return version;
}

DiskVersion HashedVersion(const struct stat& info, uint64_t size, uint64_t hash) {
    DiskVersion version;
    version.exists = true;
    version.size = size;
    version.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    version.hash = hash;
    return version;
}

DiskVersion WrittenVersion(const struct stat& info, const void* bytes, std::size_t size) {
    ContentHasher hasher;
    hasher.add(bytes, size);
    return HashedVersion(info, size, hasher.result());
}

std::optional<DiskVersion> WrittenDiskVersion(const std::string& path, const void* bytes, std::size_t size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Another size means that something else has been written there since, so the given bytes no
    // longer describe the file.
    if (static_cast<uint64_t>(info.st_size) != size) return ReadDiskVersion(path);
    return WrittenVersion(info, bytes, size);
}

bool ChangedSince(const DiskVersion& seen, const DiskVersion& now) {
    if (seen.exists != now.exists || seen.size != now.size) return true;
    if (!now.exists) return false;
    // Another program may rewrite a file in place at its size and put its time back.
    if (now.size <= MostBookFileBytes) return seen.hash != now.hash;
    // Both are too large here, with equal sizes and a hash of 0, so only the time can tell them
    // apart.
    return seen.modifiedNs != now.modifiedNs;
}

std::string ConflictName(const std::string& path, std::time_t when) {
    const std::size_t slash = path.find_last_of('/');
    // The search starts after the last slash, so a dot in a folder's name does not cut the path:
    // "/a.b/DATA.dat" gives "/a.b/DATA". Without a dot the whole path is the stem.
    const std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, ".conflict-%Y%m%d-%H%M%S", &local);
    const std::string stem = path.substr(0, dot) + stamp;
    std::string name = stem + ".dat";
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as a name taken.
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) name = stem + "-" + std::to_string(n) + ".dat";
    return name;
}

}  // namespace core
