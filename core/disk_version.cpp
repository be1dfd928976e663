/*
 * Describes a file by existence, size, modification time and content hash, and compares two such
 * descriptions to find out whether its bytes changed. Reading a file and recording a finished
 * write both build the description through WrittenVersion, so their hashes can be compared.
 * ChangedSince looks at the cheap fields first and at the hash last. ConflictName only picks a
 * free name and creates nothing.
 */
#include "core/disk_version.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace core {

namespace {
// A fast hash of a file's bytes: four lanes of multiply-and-rotate rounds over blocks
// of 32 bytes, the rest a byte at a time, then a final mix of every bit.
uint64_t ContentHash(const unsigned char* bytes, std::size_t size) {
    constexpr uint64_t P1 = 0x9E3779B185EBCA87, P2 = 0xC2B2AE3D27D4EB4F, P3 = 0x165667B19E3779F9;
    uint64_t lanes[4] = {P1 + P2, P2, 0, 0 - P1};
    std::size_t at = 0;
    // With 70 bytes, two blocks go through the lanes and the last 6 bytes are mixed in singly
    // below.
    for (; at + 32 <= size; at += 32) {
        for (std::size_t k = 0; k < 4; ++k) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + at + 8 * k, 8);
            lanes[k] = std::rotl(lanes[k] + word * P2, 31) * P1;
        }
    }
    uint64_t hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                    std::rotl(lanes[3], 18) + size;
    for (; at < size; ++at) hash = std::rotl(hash ^ (bytes[at] * P3), 11) * P1;
    hash ^= hash >> 33;
    hash *= P2;
    hash ^= hash >> 29;
    hash *= P3;
    return hash ^ (hash >> 32);
}
}  // namespace

std::optional<DiskVersion> ReadDiskVersion(const std::string& path, std::string* bytes) {
    DiskVersion version;
    struct stat info {};
    // Only a missing file yields a version here, with exists false; another failure leaves the
    // state unknown and yields nothing.
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? std::optional(version) : std::nullopt;
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One read of the size the file had; a file that grew meanwhile is read to its end.
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    // The stream is still good only when the first read got all it asked for; a file that shrank
    // has already set the end flag.
    if (in) content.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    // The time was taken before the read, so a write that came after it shows as a differing time,
    // and ChangedSince goes on to the hash.
    version = WrittenVersion(info, content.data(), content.size());
    if (bytes != nullptr) *bytes = std::move(content);
    return version;
}

DiskVersion WrittenVersion(const struct stat& info, const void* bytes, std::size_t size) {
    DiskVersion version;
    version.exists = true;
    version.size = size;
    version.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    version.hash = ContentHash(static_cast<const unsigned char*>(bytes), size);
    return version;
}

std::optional<DiskVersion> WrittenDiskVersion(const std::string& path, const void* bytes, std::size_t size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (static_cast<uint64_t>(info.st_size) != size) return ReadDiskVersion(path);
    return WrittenVersion(info, bytes, size);
}

bool ChangedSince(const DiskVersion& seen, const DiskVersion& now) {
    if (seen.exists != now.exists || seen.size != now.size) return true;
    // Seen with 100 bytes at time 5 and now 100 bytes at time 9, the hash decides.
    if (!now.exists || seen.modifiedNs == now.modifiedNs) return false;
    return seen.hash != now.hash;
}

std::string ConflictName(const std::string& path, std::time_t when) {
    const std::size_t slash = path.find_last_of('/');
    // Searching after the last slash keeps directory dots out: /a.b/book.x.dat gives the stem
    // /a.b/book. Without a dot, substr keeps the whole path.
    const std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, ".conflict-%Y%m%d-%H%M%S", &local);
    const std::string stem = path.substr(0, dot) + stamp;
    std::string name = stem + ".dat";
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) name = stem + "-" + std::to_string(n) + ".dat";
    return name;
}

}  // namespace core
