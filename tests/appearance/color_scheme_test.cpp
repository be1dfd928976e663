/*
 * Pins down the colour scheme in memory and as a file of sixteen 32-bit palette indices, one per
 * slot. A scheme holds indices, not colours, and SlotColor turns an index into a colour, using the
 * slot's default when the index lies outside 0 to 15. The file tests work on the one scheme that
 * CurrentColorScheme returns, so they set or reset it before loading. Damage never stops a load:
 * usable values are kept and the rest become defaults.
 */
#include "appearance/color_scheme.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/side_file_outcomes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace appearance;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// The colour file is nothing but 32-bit values.
std::vector<uint8_t> LittleEndian32(const std::vector<int32_t>& values) {
    testing_support::ByteBuilder bytes;
    for (int32_t value : values) bytes.s32(value);
    return bytes.bytes;
}

SlotValues AllSlots(int32_t value) {
    SlotValues values;
    values.fill(value);
    return values;
}

// Gives each file test its own current directory, so a test begins without a colour file and
// cannot see one left by another.
class ColorSchemeFileTest : public ::testing::Test {
protected:
    testing_support::TempWorkDir workDir_;
};

// Teal shows the packing: red 0 in the low byte, green 0x80 in the next and blue 0x80 above it
// give 0x808000.
TEST(ColorPalette, HoldsRedInTheLowestByte) {
    EXPECT_EQ(ColorPalette[5], 0x0000FFu);   // red
    EXPECT_EQ(ColorPalette[4], 0x00FF00u);   // green
    EXPECT_EQ(ColorPalette[6], 0xFF0000u);   // blue
    EXPECT_EQ(ColorPalette[11], 0x808000u);  // teal 0,128,128
    EXPECT_EQ(RedOf(ColorPalette[9]), 128);  // olive 128,128,0
    EXPECT_EQ(GreenOf(ColorPalette[9]), 128);
    EXPECT_EQ(BlueOf(ColorPalette[9]), 0);
}

TEST(ColorScheme, DefaultsGiveTheFirstRunLook) {
    const ColorScheme scheme;
    EXPECT_EQ(SlotColor(scheme, TocSummaryButtonText), RgbColor(0, 0, 0));
    EXPECT_EQ(SlotColor(scheme, TocSummaryButtonBackground), RgbColor(0, 128, 128));
    EXPECT_EQ(SlotColor(scheme, TocLabelsBackground), RgbColor(255, 255, 0));
    EXPECT_EQ(SlotColor(scheme, TocWindowBackground), RgbColor(192, 192, 192));
    EXPECT_EQ(SlotColor(scheme, DwTitleFieldBackground), RgbColor(0, 255, 255));
    EXPECT_EQ(SlotColor(scheme, DwOtherFieldsBackground), RgbColor(255, 255, 255));
    EXPECT_EQ(SlotColor(scheme, DwLabelsText), RgbColor(0, 0, 128));
    EXPECT_STREQ(ColorSlotNames[DwWindowBackground], "DW - Window Background");
}

// Indices run from 0 to 15, so 16 and -1 are the nearest values outside on either side. The
// fallback is the slot's own default, 3 and 12 here, not one colour shared by all slots.
TEST(ColorScheme, AValueOutsideThePaletteShowsTheSlotsDefault) {
    ColorScheme scheme;
    scheme.values[TocLabelsBackground] = 16;
    scheme.values[DwLabelsText] = -1;
    EXPECT_EQ(SlotColor(scheme, TocLabelsBackground), ColorPalette[3]);
    EXPECT_EQ(SlotColor(scheme, DwLabelsText), ColorPalette[12]);
}

// The scheme is filled with 5 first, so the test passes only if loading puts the defaults back
// rather than leaving the scheme untouched.
TEST_F(ColorSchemeFileTest, WithoutAFileTheDefaultsHold) {
    CurrentColorScheme().values = AllSlots(5);
    static_cast<void>(LoadColorScheme());
    EXPECT_EQ(CurrentColorScheme().values, DefaultSlotValues);
}

TEST_F(ColorSchemeFileTest, SaveWritesSixtyFourBytesThatLoadReadsBack) {
    SlotValues values;
    // The values run from 15 down to 0, all different, so slots written in the wrong order would
    // show up in the bytes.
    for (int slot = 0; slot < ColorSlotCount; ++slot) values[static_cast<std::size_t>(slot)] = 15 - slot;
    CurrentColorScheme().values = values;
    EXPECT_FALSE(SaveColorScheme().failed());
    EXPECT_EQ(ReadFileBytes(ColorSchemeFileName),
              LittleEndian32(std::vector<int32_t>(values.begin(), values.end())));

    // Without this reset the old values would still be in memory, and a load that did nothing
    // would pass.
    CurrentColorScheme() = ColorScheme{};
    static_cast<void>(LoadColorScheme());
    EXPECT_EQ(CurrentColorScheme().values, values);
}

// The file holds 14 bytes: three whole values and half of a fourth. The half value is dropped, not
// read as 8, so slot 3 and those after it keep their defaults.
TEST_F(ColorSchemeFileTest, AShortFileKeepsTheDefaultsForWhatIsMissing) {
    std::vector<uint8_t> bytes = LittleEndian32({5, 6, 7});
    bytes.insert(bytes.end(), {0x08, 0x00});  // slot 3 cut short
    WriteFileBytes(ColorSchemeFileName, bytes);
    static_cast<void>(LoadColorScheme());
    SlotValues expected = DefaultSlotValues;
    expected[0] = 5;
    expected[1] = 6;
    expected[2] = 7;
    EXPECT_EQ(CurrentColorScheme().values, expected);
}

TEST_F(ColorSchemeFileTest, AValueOutsideThePaletteIsReadAsTheSlotsDefault) {
    std::vector<int32_t> stored(16, 9);
    stored[TocLabelsBackground] = 16;
    stored[DwLabelsText] = -1;
    stored[DwWindowBackground] = INT32_MIN;
    stored.push_back(4);  // bytes beyond the sixty-fourth are not read
    WriteFileBytes(ColorSchemeFileName, LittleEndian32(stored));
    static_cast<void>(LoadColorScheme());
    // Only the three bad slots fall back, to 3, 12 and 1; their neighbours keep the stored 9.
    SlotValues expected = AllSlots(9);
    expected[TocLabelsBackground] = 3;
    expected[DwLabelsText] = 12;
    expected[DwWindowBackground] = 1;
    EXPECT_EQ(CurrentColorScheme().values, expected);
}

// Sixteen values serve as the intact file and fifteen as the damaged one.
TEST_F(ColorSchemeFileTest, EveryWayTheFileIsFoundHasItsOutcomeAndNoneIsTold) {
    testing_support::ExpectReadOutcomes({ColorSchemeFileName, [] { return LoadColorScheme(); },
                                         LittleEndian32(std::vector<int32_t>(16, 4)),
                                         LittleEndian32(std::vector<int32_t>(15, 4)), std::nullopt});
}

TEST_F(ColorSchemeFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    testing_support::ExpectWriteFailures(ColorSchemeFileName, [] { return SaveColorScheme(); });
}

// Reads from memory, so no directory is needed. Surplus bytes are not damage, but a missing byte
// or an index of 16 is: cutShort has 63 bytes, one less than the 64 that sixteen values take.
TEST(ColorSchemeReader, DamageIsWhatThisProgramNeverWrites) {
    std::vector<int32_t> outsidePalette(16, 2);
    outsidePalette[9] = 16;
    std::vector<uint8_t> cutShort = LittleEndian32(std::vector<int32_t>(16, 2));
    cutShort.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        platform::FileStatus status;
    };
    const Case cases[] = {
        {"sixteen values", LittleEndian32(std::vector<int32_t>(16, 15)), platform::FileStatus::Read},
        {"bytes after the sixteenth value", LittleEndian32(std::vector<int32_t>(17, 0)), platform::FileStatus::Read},
        {"empty", {}, platform::FileStatus::Damaged},
        {"ends inside the last value", cutShort, platform::FileStatus::Damaged},
        {"a value outside the palette", LittleEndian32(outsidePalette), platform::FileStatus::Damaged},
    };
    for (const Case& c : cases) {
        platform::InStream in(c.bytes);
        EXPECT_EQ(ReadColorScheme(in).outcome.status, c.status) << c.what;
    }
}

}  // namespace
