#include "core/disk_version.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string_view>
#include <iterator>

namespace core {

std::optional<DiskVersion> ReadDiskVersion(const std::string& path, std::string* bytes) {
    DiskVersion version;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? std::optional(version) : std::nullopt;
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One read of the size the file had; a file that grew meanwhile is read to its end.
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    if (in) content.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    version = WrittenVersion(info, content.data(), content.size());
    if (bytes != nullptr) *bytes = std::move(content);
    return version;
}

DiskVersion WrittenVersion(const struct stat& info, const void* bytes, std::size_t size) {
    DiskVersion version;
    version.exists = true;
    version.size = size;
    version.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    version.hash = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), size));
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
    if (!now.exists || seen.modifiedNs == now.modifiedNs) return false;
    return seen.hash != now.hash;
}

std::string ConflictName(const std::string& path, std::time_t when) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, ".conflict-%Y%m%d-%H%M%S", &local);
    const std::string stem = path.substr(0, dot) + stamp;
    std::string name = stem + ".dat";
    struct stat info {};
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) name = stem + "-" + std::to_string(n) + ".dat";
    return name;
}

}  // namespace core
