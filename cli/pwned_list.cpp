/*
 * Finds the count of a SHA-1 hash in a sorted text file by halving a range of byte offsets, so no
 * index of lines is needed. open or adopt must succeed first: it sets the descriptor and size the
 * search works on. find then hands each midpoint to lineFrom, which reads a small window around it
 * and parses the next whole line. A failure leaves its message in error_ and comes back as false,
 * or as failed in a Lookup.
 */
#include "cli/pwned_list.h"

#include <botan/hash.h>
#include <botan/hex.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace cli {

namespace {

constexpr std::size_t HashLength = 40;
// A hash, a colon, a count of at most 20 digits and a line break: a longer line is damage.
constexpr std::size_t LongestLine = HashLength + 1 + 20 + 2;
// 63 * 2 + 2 = 128 bytes: room for the byte before an offset, the rest of the line it falls in and
// the whole next line, so a line break missing from a full window means a line too long.
constexpr std::size_t ProbeBytes = 2 * LongestLine + 2;

bool IsHexHash(std::string_view text) {
    if (text.size() != HashLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

}  // namespace

PwnedList::~PwnedList() {
    if (fd_ >= 0) ::close(fd_);
}

bool PwnedList::fail(std::string text) const {
    error_ = name_ + ": " + text;
    return false;
}

bool PwnedList::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        name_ = path;
        return fail(std::strerror(errno));
    }
    return adopt(fd, path);
}

bool PwnedList::adopt(int fd, std::string name) {
    fd_ = fd;
    name_ = std::move(name);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    size_ = static_cast<uint64_t>(info.st_size);
    if (size_ == 0) return fail("the file is empty");
    char buffer[ProbeBytes];
    Line first;
    return lineFrom(0, first, buffer);
}

bool PwnedList::lineFrom(uint64_t offset, Line& line, char* buffer) const {
    // From the byte before `offset`: a line starts after a line break.
    const uint64_t from = offset == 0 ? 0 : offset - 1;
    const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(ProbeBytes, size_ - from));
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd_, buffer + got, wanted - got, static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    std::string_view bytes(buffer, got);
    std::size_t at = 0;
    if (offset != 0) {
        // With a line starting at byte 100, the window starts at 99 and its first byte is the line
        // break, so the start comes out as 99 + 0 + 1 = 100 and that line is not skipped.
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            if (from + got >= size_) {
                line.start = size_;  // no line starts after `offset`
                return true;
            }
            return fail("a line near byte " + std::to_string(from) + " is longer than any HASH:COUNT line");
        }
        at = newline + 1;
    }
    line.start = from + at;
    if (line.start >= size_) return true;
    std::string_view rest = bytes.substr(at);
    std::size_t end = rest.find('\n');
    // A final line may lack its line break, which is accepted when the window reaches the end of
    // the file.
    const bool last = end == std::string_view::npos && line.start + rest.size() >= size_;
    if (end == std::string_view::npos && !last) {
        return fail("the line at byte " + std::to_string(line.start) + " is longer than any HASH:COUNT line");
    }
    std::string_view text = rest.substr(0, end);
    line.end = line.start + (last ? rest.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::size_t colon = text.find(':');
    if (colon != HashLength || !IsHexHash(text.substr(0, colon)) || colon + 1 >= text.size() ||
        text.size() - colon - 1 > 20) {
        return fail("the line at byte " + std::to_string(line.start) +
                    " is not an upper-case SHA-1 HASH:COUNT line of a Pwned Passwords file");
    }
    uint64_t count = 0;
    for (char c : text.substr(colon + 1)) {
        // Tested before multiplying: at the limit 1844674407370955160, ten times the count plus 9
        // still fits 64 bits.
        if (c < '0' || c > '9' || count > (UINT64_MAX - 9) / 10) {
            return fail("the count at byte " + std::to_string(line.start) + " is not a number");
        }
        count = count * 10 + static_cast<uint64_t>(c - '0');
    }
    // A view into the caller's buffer, good until the next read into it.
    line.hash = text.substr(0, colon);
    line.count = count;
    return true;
}

PwnedList::Lookup PwnedList::find(std::string_view sha1Hex) const {
    ++lookups_;
    Lookup lookup;
    char buffer[ProbeBytes];
    // Lines starting before `low` hold smaller hashes, those starting at `high` or after larger ones.
    uint64_t low = 0, high = size_;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        Line line;
        if (!lineFrom(middle, line, buffer)) {
            lookup.failed = true;
            return lookup;
        }
        // No line starts between middle and high, so the upper half is dropped. This also catches
        // a start at the end of the file, where line.hash is still empty, before the comparison
        // below.
        if (line.start >= high) {
            high = middle;
            continue;
        }
        const int order = line.hash.compare(sha1Hex);
        if (order == 0) {
            lookup.count = line.count;
            return lookup;
        }
        if (order < 0) low = line.end;
        else high = line.start;
    }
    return lookup;
}

std::string Sha1Hex(std::string_view text) {
    std::unique_ptr<Botan::HashFunction> sha1 = Botan::HashFunction::create("SHA-1");
    // Empty when this Botan build has no SHA-1; an empty text still gives 40 characters.
    if (!sha1) return {};
    sha1->update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return Botan::hex_encode(sha1->final(), true);
}

}  // namespace cli
