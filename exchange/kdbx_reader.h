#pragma once
// KeePass databases (KDBX 3.1, 4.0 and 4.1) as KeePassXC, KeePass 2 and the phone
// apps write them: the entries of every group but the recycle bin, their history
// left out, protected values decrypted. The file is hostile until its checks pass:
// every size is checked against the bytes that hold it, the key derivation's cost
// and the payload's size are bounded before any work, and nothing is kept of a file
// that fails a check.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "exchange/kdbx_key.h"

namespace exchange {

// The most the decompressed payload may hold, and the most elements its XML may have.
inline constexpr std::size_t MostKdbxPayloadBytes = 256u << 20;
inline constexpr std::size_t MostKdbxXmlElements = 4u << 20;
// Groups nested deeper than this below the root are refused.
inline constexpr int MostKdbxGroupDepth = 100;

using KdbxUuid = std::array<uint8_t, 16>;

struct KdbxEntry {
    KdbxUuid uuid{};
    std::vector<std::string> groups;  // the group path below the root, outermost first
    // The string fields in the file's order, protected ones decrypted.
    std::vector<std::pair<std::string, std::string>> strings;
    std::optional<int64_t> created;  // seconds since 0001-01-01 00:00 UTC
    std::optional<int64_t> expires;  // likewise, only when the entry expires
    std::vector<std::string> attachments;  // their names

    // The value of the string field named `key`, or none.
    const std::string* string(std::string_view key) const;
};

struct KdbxDatabase {
    uint16_t majorVersion = 4;
    uint16_t minorVersion = 0;
    std::vector<KdbxEntry> entries;  // in the file's order, a group's entries before its subgroups'
};

enum class KdbxFailure {
    None,
    NotKdbx,      // not a KeePass database at all
    Unsupported,  // a version, cipher or derivation this reader does not know
    TooCostly,    // the derivation or the payload is beyond the limits above
    WrongKey,     // the password or key file does not open it
    Damaged,      // a check failed after the key was found right, or the bytes end early
};

struct KdbxReadOutcome {
    std::optional<KdbxDatabase> database;
    KdbxFailure failure = KdbxFailure::None;
    std::string error;  // what is wrong, for the user
};

// True when the bytes start with the KeePass signature (any version).
bool LooksLikeKdbx(std::span<const uint8_t> bytes);

KdbxReadOutcome ReadKdbx(std::span<const uint8_t> bytes, const KdbxKey& key);

// Seconds since 0001-01-01 UTC as a stored date "YY/MM/DD" (UTC), and back (noon).
std::string KdbxTimeAsStoredDate(int64_t seconds);
// A two-digit year below 70 is taken as 20YY, any other as 19YY.
std::optional<int64_t> KdbxTimeOfStoredDate(std::string_view stored);

}  // namespace exchange
