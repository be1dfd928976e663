/*
 * These tests pin down how the program's options survive in a file of nine 16-bit words: a marker
 * of 2402, three date format states, the password check state, the sort field and three column
 * fields. LoadOptions fills the shared CurrentOptions() from that file, and SaveOptions writes it
 * from there. Because that object outlives a single test, tests set it to unusual or default
 * values before a load, so that leftovers cannot pass for a result. The date format is not stored
 * but derived from the three states. ReadOptions is tested on plain bytes for its verdict on
 * damage.
 */
#include "core/book_options.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/side_file_outcomes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace core;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

using Words = std::array<int16_t, 3>;

// The options file is nothing but 16-bit words.
std::vector<uint8_t> LittleEndianWords(std::initializer_list<int16_t> words) {
    // Each word goes in low byte first, so the marker 2402, which is 0x0962, becomes 0x62 0x09.
    testing_support::ByteBuilder bytes;
    for (int16_t word : words) bytes.s16(word);
    return bytes.bytes;
}

// Each test runs in a fresh directory of its own.
class OptionsFileTest : public ::testing::Test {
protected:

    // Options a test can tell apart from the defaults.
    static BookOptions Unusual() {
        // The values have to agree with each other: a load derives the date format from the
        // states, and {1, 0, 0} yields 2. Any other DateFormat here would not survive the round
        // trip. The 8 is the highest column field that a load accepts.
        BookOptions options;
        options.DateFormatStates = {1, 0, 0};
        options.PasswordCheckState = 1;
        options.SortField = 8;
        options.ColumnFieldsOption = {0, 8, 3};
        options.DateFormat = 2;
        return options;
    }

    static void ExpectDefaults(const BookOptions& options) {
        EXPECT_EQ(options.DateFormatStates, (Words{0, 1, 0}));
        EXPECT_EQ(options.PasswordCheckState, 0);
        EXPECT_EQ(options.SortField, 0);
        EXPECT_EQ(options.ColumnFieldsOption, (Words{1, 2, 4}));
        EXPECT_EQ(options.DateFormat, 1);
    }

    testing_support::TempWorkDir workDir_;
};

TEST_F(OptionsFileTest, WithoutAFileTheDefaultsHold) {
    CurrentOptions() = Unusual();
    static_cast<void>(LoadOptions());
    ExpectDefaults(CurrentOptions());
}

TEST_F(OptionsFileTest, AWrongMarkerOrAFileTooShortForItGivesTheDefaults) {
    // The three inputs are a full file whose marker is one too high, the first half of the right
    // marker, and no bytes at all. The words after the wrong marker are valid but not the
    // defaults, so taking them over would be noticed.
    for (const auto& bytes : {LittleEndianWords({2403, 1, 0, 0, 1, 5, 0, 0, 0}),
                              std::vector<uint8_t>{0x62}, std::vector<uint8_t>{}}) {
        WriteFileBytes(OptionsFileName, bytes);
        CurrentOptions() = Unusual();
        // The outcome is dropped on purpose, as the values are the subject here; the outcomes have
        // tests of their own.
        static_cast<void>(LoadOptions());
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes");
        ExpectDefaults(CurrentOptions());
    }
}

TEST_F(OptionsFileTest, WordsMissingFromAShortFileReadAsZero) {
    // Marker, "DD/MM/YY" chosen, then the file ends inside the "YY/MM/DD" word.
    std::vector<uint8_t> bytes = LittleEndianWords({2402, 1, 0});
    // The file is now seven bytes long, and the last one is half a word. That half does not count
    // as 1: the third state reads as 0.
    bytes.push_back(0x01);
    WriteFileBytes(OptionsFileName, bytes);
    static_cast<void>(LoadOptions());
    const BookOptions& options = CurrentOptions();
    EXPECT_EQ(options.DateFormatStates, (Words{1, 0, 0}));
    EXPECT_EQ(options.PasswordCheckState, 0);
    EXPECT_EQ(options.SortField, 0);
    // A missing column word reads as 0 and lies within the valid range, so it is kept; the
    // defaults 1, 2, 4 replace only values out of range.
    EXPECT_EQ(options.ColumnFieldsOption, (Words{0, 0, 0}));  // 0 is the Date, a valid column
    EXPECT_EQ(options.DateFormat, 2);
}

TEST_F(OptionsFileTest, TheFileChoosesTheDateFormatByItsStates) {
    struct Case {
        Words states;
        int16_t format;
    };
    // A state equal to 1 selects by its place: the second gives format 1, the first 2, the third
    // 0, checked in that order. For {1, 0, 1} the second is not set, so the first decides and the
    // result is 2.
    const Case cases[] = {
        {{0, 1, 0}, 1}, {{1, 0, 0}, 2}, {{0, 0, 1}, 0},
        {{1, 1, 1}, 1},  // "MM/DD/YY" is checked first
        {{1, 0, 1}, 2},
        {{0, 0, 0}, 1},  // nothing chosen: the default stays
        {{2, -1, 0}, 1},  // only 1 means chosen
    };
    for (const Case& c : cases) {
        WriteFileBytes(OptionsFileName,
                  LittleEndianWords({2402, c.states[0], c.states[1], c.states[2], 0, 0, 1, 2, 4}));
        static_cast<void>(LoadOptions());
        SCOPED_TRACE(testing::Message() << c.states[0] << c.states[1] << c.states[2]);
        EXPECT_EQ(CurrentOptions().DateFormat, c.format);
        // The states stay as read even when they choose nothing, such as {2, -1, 0}; only the
        // format falls back.
        EXPECT_EQ(CurrentOptions().DateFormatStates, c.states);
    }
}

TEST_F(OptionsFileTest, AColumnFieldOutsideZeroToEightBecomesThatColumnsDefault) {
    struct Case {
        Words stored;
        Words loaded;
    };
    // Each column is judged by itself. In {8, 0, 9} the first two are valid and stay, and only the
    // 9 gives way to the default of the third place, 4.
    const Case cases[] = {
        {{9, -1, 300}, {1, 2, 4}},
        {{8, 0, 9}, {8, 0, 4}},
        {{-32768, 5, 32767}, {1, 5, 4}},
    };
    for (const Case& c : cases) {
        WriteFileBytes(OptionsFileName,
                  LittleEndianWords({2402, 0, 1, 0, 0, 0, c.stored[0], c.stored[1], c.stored[2]}));
        static_cast<void>(LoadOptions());
        EXPECT_EQ(CurrentOptions().ColumnFieldsOption, c.loaded);
    }
}

TEST_F(OptionsFileTest, ASortFieldOutsideTheChoicesIsKeptAsRead) {
    WriteFileBytes(OptionsFileName, LittleEndianWords({2402, 0, 1, 0, 1, 9, 1, 2, 4}));
    static_cast<void>(LoadOptions());
    // Unlike a column field, the sort field is not corrected on loading, so code that uses it has
    // to expect a value such as 9.
    EXPECT_EQ(CurrentOptions().SortField, 9);
    EXPECT_EQ(CurrentOptions().PasswordCheckState, 1);
}

TEST_F(OptionsFileTest, SaveWritesTheNineWordsAndLoadReadsThemBack) {
    CurrentOptions() = Unusual();
    EXPECT_FALSE(SaveOptions().failed());
    EXPECT_EQ(ReadFileBytes(OptionsFileName), LittleEndianWords({2402, 1, 0, 0, 1, 8, 0, 8, 3}));

    // Going back to the defaults first makes sure that the values compared below come from the
    // file.
    CurrentOptions() = BookOptions{};
    static_cast<void>(LoadOptions());
    const BookOptions expected = Unusual();
    EXPECT_EQ(CurrentOptions().DateFormatStates, expected.DateFormatStates);
    EXPECT_EQ(CurrentOptions().PasswordCheckState, expected.PasswordCheckState);
    EXPECT_EQ(CurrentOptions().SortField, expected.SortField);
    EXPECT_EQ(CurrentOptions().ColumnFieldsOption, expected.ColumnFieldsOption);
    EXPECT_EQ(CurrentOptions().DateFormat, expected.DateFormat);
}

TEST_F(OptionsFileTest, SaveReplacesALongerFileWhole) {
    WriteFileBytes(OptionsFileName, std::vector<uint8_t>(40, 0xAA));
    EXPECT_FALSE(SaveOptions().failed());
    // Nine words of two bytes make 18. Writing over the old 40 bytes without cutting them off
    // would leave 22 bytes of 0xAA behind.
    EXPECT_EQ(ReadFileBytes(OptionsFileName).size(), 18u);
}

TEST_F(OptionsFileTest, EveryWayTheFileIsFoundHasItsOutcomeAndNoneIsTold) {
    testing_support::ExpectReadOutcomes({OptionsFileName, [] { return LoadOptions(); },
                                         LittleEndianWords({2402, 0, 1, 0, 0, 0, 1, 2, 4}),
                                         LittleEndianWords({2403, 0, 1, 0, 0, 0, 1, 2, 4}), std::nullopt});
}

TEST_F(OptionsFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    testing_support::ExpectWriteFailures(OptionsFileName, [] { return SaveOptions(); });
}

TEST(OptionsReader, DamageIsWhatThisProgramNeverWrites) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        platform::FileStatus status;
    };
    std::vector<uint8_t> cutShort = LittleEndianWords({2402, 0, 1, 0, 0, 0, 1, 2, 4});
    // One byte less leaves 17, so the ninth word is incomplete.
    cutShort.pop_back();
    // The verdict is stricter than the loaded values suggest: a file of eight words is damaged
    // although missing words read as 0, and so is a column field of 9 although a default replaces
    // it. A sort field of 9 and surplus bytes at the end still count as properly read.
    const Case cases[] = {
        {"nine words", LittleEndianWords({2402, 0, 1, 0, 1, 9, 8, 0, 3}), platform::FileStatus::Read},
        {"bytes after the ninth word", LittleEndianWords({2402, 0, 1, 0, 0, 0, 1, 2, 4, 77}),
         platform::FileStatus::Read},
        {"empty", {}, platform::FileStatus::Damaged},
        {"another marker", LittleEndianWords({2403, 0, 1, 0, 0, 0, 1, 2, 4}), platform::FileStatus::Damaged},
        {"ends inside the last word", cutShort, platform::FileStatus::Damaged},
        {"eight words", LittleEndianWords({2402, 0, 1, 0, 0, 0, 1, 2}), platform::FileStatus::Damaged},
        {"a column field of 9", LittleEndianWords({2402, 0, 1, 0, 0, 0, 1, 9, 4}), platform::FileStatus::Damaged},
    };
    for (const Case& c : cases) {
        platform::InStream in(c.bytes);
        EXPECT_EQ(ReadOptions(in).outcome.status, c.status) << c.what;
    }
}

TEST(ChosenDateFormat, ChecksMonthFirstThenDayThenYear) {
    EXPECT_EQ(ChosenDateFormat({0, 1, 0}), 1);
    EXPECT_EQ(ChosenDateFormat({1, 0, 0}), 2);
    EXPECT_EQ(ChosenDateFormat({0, 0, 1}), 0);
    EXPECT_EQ(ChosenDateFormat({1, 1, 0}), 1);
    // With nothing chosen the function answers 0, while loading the same three states from a file
    // leaves the default 1. The two cases must not be taken for one another.
    EXPECT_EQ(ChosenDateFormat({0, 0, 0}), 0);
}

}  // namespace
