#pragma once
// What "analyze" finds in a book: weak passwords (zxcvbn's entropy below 65 bits),
// passwords used by more than one record, Expiry dates passed or within 30 days, and
// passwords in a Pwned Passwords file.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/card_collection.h"

namespace cli {

class PwnedList;

inline constexpr double WeakBelowBits = 65;
inline constexpr int ExpirySoonDays = 30;

enum class FindingKind { Weak, Reused, Expired, ExpiresSoon, Pwned };

struct Finding {
    FindingKind kind = FindingKind::Weak;
    // The records (indexes) and, for each, the field: a password field, or the Expiry.
    std::vector<std::pair<int, int>> places;
    double bits = 0;        // Weak
    uint64_t seen = 0;      // Pwned: times in the file
    std::string expiry;     // Expired, ExpiresSoon: the date as YYYY-MM-DD
};

struct AnalysisSettings {
    std::chrono::year_month_day today;
    const PwnedList* pwned = nullptr;
    unsigned threads = 0;  // 0: as many as the machine has, at most 8
};

struct Analysis {
    std::vector<Finding> findings;  // by kind, then by first record
    std::size_t distinctPasswords = 0;
    std::string error;  // the Pwned Passwords file failed: nothing was found in it
};

Analysis AnalyzeBook(const core::CardCollection& records, const AnalysisSettings& settings);

// The day an Expiry text names: YYYY-MM-DD, a full date in the options' display format,
// or MM/YY or MM/YYYY (the month's last day); two-digit years within fifty years of
// `today`. None for any other text.
std::optional<std::chrono::year_month_day> ExpiryDay(const std::string& text, std::chrono::year_month_day today);

// zxcvbn's entropy of a password, in bits.
double PasswordBits(const std::string& password);

}  // namespace cli
