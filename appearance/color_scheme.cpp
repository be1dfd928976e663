/*
 * Turns slot values into colours and moves the program's scheme between memory and its file.
 * Reading and colour lookup both pass through CheckedSlotValue, which puts the slot's default in
 * place of a number outside the palette. Load and save work on the one scheme that
 * CurrentColorScheme() returns by reference, so an assignment through it changes what later
 * lookups see.
 */
#include "appearance/color_scheme.h"

#include "appearance/appearance_state.h"
#include "platform/stream.h"

namespace appearance {

const std::array<const char*, ColorSlotCount> ColorSlotNames = {
    "TofC - Summary Button Text",
    "TofC - Summary Button Background",
    "TofC - Labels Text",
    "TofC - Labels Background",
    "TofC - Pages",
    "TofC - Tool Bar",
    "TofC - Window Background",
    "DW - Title Field Text",
    "DW - Title Field Background",
    "DW - Other Fields Text",
    "DW - Other Fields Background",
    "DW - Labels Text",
    "DW - Labels Background",
    "DW - Pages",
    "DW - Tool Bar",
    "DW - Window Background",
};

const SlotValues DefaultSlotValues = {15, 11, 15, 3, 1, 1, 1, 15, 2, 15, 0, 12, 1, 1, 1, 1};

ColorScheme& CurrentColorScheme() { return platform::BoundPart<AppearanceState>().colorScheme; }

int32_t CheckedSlotValue(int slot, int32_t value) {
    if (IsPaletteNumber(value)) return value;
    return DefaultSlotValues[static_cast<std::size_t>(slot)];
}

// The stored value is checked again here, since a scheme can be filled without ReadColorScheme: 16
// in slot 1 gives that slot's default 11, teal. The slot itself is not checked and must be 0 to
// 15.
ColorValue SlotColor(const ColorScheme& scheme, ColorSlot slot) {
    auto index = static_cast<std::size_t>(slot);
    return ColorPalette[static_cast<std::size_t>(CheckedSlotValue(slot, scheme.values[index]))];
}

platform::FileReading<ColorScheme> ReadColorScheme(platform::InStream& in) {
    platform::FileReading<ColorScheme> read;
    bool damaged = false;
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        int32_t value = 0;
        // A file of 20 bytes fills slots 0 to 4 and stops here; slots 5 to 15 keep their defaults.
        if (!in.readS32(value)) {
            damaged = true;
            break;
        }
        // Judged on the raw value, because the checked one below is a palette number either way.
        damaged = damaged || !IsPaletteNumber(value);
        read.value.values[static_cast<std::size_t>(slot)] = CheckedSlotValue(slot, value);
    }
    if (damaged) read.outcome.status = platform::FileStatus::Damaged;
    return read;
}

platform::FileOutcome LoadColorScheme() {
    platform::FileReading<ColorScheme> read = platform::ReadFile<ColorScheme>(ColorSchemeFileName, ReadColorScheme);
    CurrentColorScheme() = read.value;
    return read.outcome;
}

platform::FileOutcome SaveColorScheme() {
    platform::OutStream out;
    if (!out.create(ColorSchemeFileName)) return platform::WriteOutcome(ColorSchemeFileName, out, false);
    for (int32_t value : CurrentColorScheme().values) out.writeS32(value);
    return platform::WriteOutcome(ColorSchemeFileName, out, out.commit());
}

}  // namespace appearance
