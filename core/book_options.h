#pragma once
// The user's display settings, kept from run to run in "kivrolen.opt" in the current
// directory: eighteen bytes, nine little-endian 16-bit words, the first the marker.
#include <array>
#include <cstdint>

#include "platform/file_outcome.h"

namespace core {

inline constexpr const char* OptionsFileName = "kivrolen.opt";
inline constexpr int16_t OptionsMarker = 2402;
// Field indices a summary column may show (Notes, field 9, is not offered).
inline constexpr int16_t LastColumnField = 8;

struct BookOptions {
    // Radio states (1 chosen) of "DD/MM/YY", "MM/DD/YY", "YY/MM/DD", in that order.
    std::array<int16_t, 3> DateFormatStates = {0, 1, 0};
    int16_t PasswordCheckState = 0;
    int16_t SortField = 0;
    std::array<int16_t, 3> ColumnFieldsOption = {1, 2, 4};
    // 0 "YY/MM/DD", 1 "MM/DD/YY", 2 "DD/MM/YY"; derived from DateFormatStates, not stored.
    int16_t DateFormat = 1;
};

// The options the whole program reads and changes.
BookOptions& CurrentOptions();

// The options held by an options file's bytes. A wrong marker gives the defaults;
// words missing from a short file read as 0; a column field outside 0 to 8 becomes
// that column's default. Each of these is damage.
platform::FileReading<BookOptions> ReadOptions(platform::InStream& in);

// Reads "kivrolen.opt" into CurrentOptions(); without a valid file, the defaults.
platform::FileOutcome LoadOptions();
// Writes CurrentOptions() to "kivrolen.opt"; a failure leaves the old file as it was.
// The window program tells neither.
platform::FileOutcome SaveOptions();

// The format the Options dialog's radio states choose, checked in this order:
// "MM/DD/YY" 1, else "DD/MM/YY" 2, else 0.
int16_t ChosenDateFormat(const std::array<int16_t, 3>& dateFormatStates);

}  // namespace core
