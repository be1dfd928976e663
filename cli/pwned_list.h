#pragma once
// A Pwned Passwords file of SHA-1 hashes: "HASH:COUNT" lines, upper-case hex, sorted
// by hash. It may be tens of gigabytes: each look-up is one binary search over its
// bytes, reading a line at a time, and nothing of it is kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class PwnedList {
public:
    PwnedList() = default;
    ~PwnedList();
    PwnedList(const PwnedList&) = delete;
    PwnedList& operator=(const PwnedList&) = delete;

    // False, with error() telling why, when the file cannot be read or its first line
    // is not a "HASH:COUNT" line.
    bool open(const std::string& path);
    // Takes an open descriptor (owned from now on) instead of a path.
    bool adopt(int fd, std::string name);

    struct Lookup {
        uint64_t count = 0;  // times seen; 0 when the hash is not in the file
        bool failed = false; // a line on the way was malformed, or reading failed: see error()
    };
    // The count for an upper-case hex SHA-1 of 40 characters.
    Lookup find(std::string_view sha1Hex) const;

    const std::string& error() const { return error_; }
    uint64_t lookups() const { return lookups_; }

private:
    struct Line {
        uint64_t start = 0, end = 0;  // end: past its line break
        std::string_view hash;
        uint64_t count = 0;
    };
    // The first line that starts at or after `offset`, when `offset` < the size.
    bool lineFrom(uint64_t offset, Line& line, char* buffer) const;
    bool fail(std::string text) const;

    int fd_ = -1;
    uint64_t size_ = 0;
    std::string name_;
    mutable std::string error_;
    mutable uint64_t lookups_ = 0;
};

// The upper-case hex SHA-1 of a text (Botan).
std::string Sha1Hex(std::string_view text);

}  // namespace cli
