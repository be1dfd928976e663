#pragma once
// Which palette colour each of sixteen elements of the book's windows takes. The
// scheme is kept in "color.lst" in the current directory: the sixteen slot values as
// 32-bit little-endian signed integers, 64 bytes, no header.
#include <array>
#include <cstdint>

#include "appearance/color_palette.h"
#include "platform/file_outcome.h"

namespace appearance {

inline constexpr const char* ColorSchemeFileName = "color.lst";
inline constexpr int ColorSlotCount = 16;

enum ColorSlot : int {
    TocSummaryButtonText = 0,
    TocSummaryButtonBackground = 1,
    TocLabelsText = 2,
    TocLabelsBackground = 3,
    TocPages = 4,
    TocToolBar = 5,
    TocWindowBackground = 6,
    DwTitleFieldText = 7,
    DwTitleFieldBackground = 8,
    DwOtherFieldsText = 9,
    DwOtherFieldsBackground = 10,
    DwLabelsText = 11,
    DwLabelsBackground = 12,
    DwPages = 13,
    DwToolBar = 14,
    DwWindowBackground = 15,
};

// A palette number per slot, in slot order.
using SlotValues = std::array<int32_t, ColorSlotCount>;

// The names the Colors dialog lists, in slot order.
extern const std::array<const char*, ColorSlotCount> ColorSlotNames;
extern const SlotValues DefaultSlotValues;

struct ColorScheme {
    SlotValues values = DefaultSlotValues;
};

// The scheme the whole program paints with.
ColorScheme& CurrentColorScheme();

// The colour of a slot; a value that is no palette number shows the slot's default.
ColorValue SlotColor(const ColorScheme& scheme, ColorSlot slot);

// A value for slot 0 to 15 as it may be used: a palette number, else the slot's
// default.
int32_t CheckedSlotValue(int slot, int32_t value);

// The scheme held by the bytes of a "color.lst"; values beyond the end of a short file
// keep their defaults, and so does a value that is no palette number. Each of these is
// damage.
platform::FileReading<ColorScheme> ReadColorScheme(platform::InStream& in);

// Reads "color.lst" into CurrentColorScheme(); without the file, the defaults.
platform::FileOutcome LoadColorScheme();
// Writes CurrentColorScheme() to "color.lst"; a failure leaves the old file as it was.
// The window program tells neither.
platform::FileOutcome SaveColorScheme();

}  // namespace appearance
