#include "entry_aids/stored_date.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "core/book_options.h"

namespace entry_aids {

namespace {
// Only a text of exactly eight single-byte characters is reordered: anything else
// (an incomplete field, a damaged file) would be cut inside a character or read
// beyond the text.
bool IsCompleteDate(const std::string& text) {
    return text.size() == StoredDateLength &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

using Groups = std::array<std::size_t, 3>;

// Offsets of the year, month and day in the stored form and in each display format.
constexpr Groups StoredGroups = {0, 3, 6};
constexpr Groups MonthDayYear = {6, 0, 3};
constexpr Groups DayMonthYear = {6, 3, 0};

const Groups* DisplayGroups(int16_t format) {
    switch (format) {
        case 1: return &MonthDayYear;
        case 2: return &DayMonthYear;
        default: return nullptr;
    }
}

// The two characters at from[k] move to to[k]; the slashes stay where they are.
void MoveGroups(std::string& text, const Groups& from, const Groups& to) {
    const std::string source = text;
    for (std::size_t k = 0; k < 3; ++k) {
        text[to[k]] = source[from[k]];
        text[to[k] + 1] = source[from[k] + 1];
    }
}
}  // namespace

void DateToDisplay(std::string& text) {
    const auto* groups = DisplayGroups(core::CurrentOptions().DateFormat);
    if (groups != nullptr && IsCompleteDate(text)) MoveGroups(text, StoredGroups, *groups);
}

void DateToStorage(std::string& text) {
    const auto* groups = DisplayGroups(core::CurrentOptions().DateFormat);
    if (groups != nullptr && IsCompleteDate(text)) MoveGroups(text, *groups, StoredGroups);
}

std::string StoredDateOf(std::chrono::year_month_day date) {
    int year = static_cast<int>(date.year()) % 100;
    if (year < 0) year += 100;
    unsigned month = static_cast<unsigned>(date.month()) % 100;
    unsigned day = static_cast<unsigned>(date.day()) % 100;
    char text[StoredDateLength + 1];
    std::snprintf(text, sizeof text, "%02d/%02u/%02u", year, month, day);
    return text;
}

std::chrono::year_month_day Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string TodayAsStoredDate() { return StoredDateOf(Today()); }

}  // namespace entry_aids
