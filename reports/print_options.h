#pragma once
// What the next report prints and how, for the whole run of the program (never saved):
// sixteen switches in the order of the Print Options dialog's data exchange, the
// grouping and ordering fields and the page orientation.
#include <array>
#include <cstdint>

#include "core/print_field_set.h"

namespace reports {

inline constexpr int PrintOptionWordCount = 16;
// Word indices after the ten field switches (words 0 to 9).
inline constexpr int SeparatePagesWord = 10;
inline constexpr int FieldNamesWord = 11;
inline constexpr int PortraitWord = 12;
inline constexpr int LandscapeWord = 13;
inline constexpr int InColumnsWord = 14;
inline constexpr int InRowsWord = 15;

using PrintOptionWords = std::array<uint16_t, PrintOptionWordCount>;

inline constexpr int16_t NoGrouping = -1;
inline constexpr int16_t GroupByType = 2;
inline constexpr int16_t GroupByCategory = 3;

struct PrintSettings {
    // All fields, field names, portrait, in rows.
    PrintOptionWords PrintOptions = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1};
    int16_t GroupByField = NoGrouping;
    int16_t OrderByField = 0;
    bool PortraitMode = true;
};

// The program's settings.
PrintSettings& CurrentPrintSettings();

// The fields whose word is 1.
core::FieldSet PrintedFields(const PrintOptionWords& options);

// A grouping code as the program uses it: 2 or 3, anything else no grouping.
int16_t CheckedGrouping(int code);
// An ordering code as the program uses it: 1, 2 or 4, anything else 0 (Date).
int16_t CheckedOrdering(int code);

}  // namespace reports
