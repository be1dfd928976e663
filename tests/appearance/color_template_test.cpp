/*
 * Checks the sorted collection of named colour templates and the file that stores it. The
 * collection keeps names unique and in order without regard to ASCII letter case, and the reader
 * keeps the same rules for whatever a file contains. Expected files are built byte by byte with
 * Bytes, so a change in the layout fails here even if saving and loading still agree with each
 * other. Stored types have to be registered before templates are read or written, which the base
 * fixture does.
 */
#include "appearance/color_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/side_file_outcomes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace appearance;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Builds the bytes of a "color_t.lst" piece by piece.
struct Bytes : testing_support::LittleEndianBuilder<Bytes> {
    // The header takes 6 bytes: the count, the limit and a last word of 1. The reader accepts a
    // limit equal to the count but not one below it.
    Bytes& header(int16_t count, int16_t limit) { return s16(count).s16(limit).u16(1); }
    // An item is a type number, a name with a 16-bit length before it, and sixteen 32-bit values.
    // For a one-letter name that makes 2 + 2 + 1 + 64 = 69 bytes, the size used below to cut a
    // file at a chosen place. Slots after the first hold their own number, which is a valid
    // palette index.
    Bytes& item(const std::string& name, int32_t firstSlot = 0, uint16_t type = ColorTemplateType) {
        u16(type).text16(name).s32(firstSlot);
        for (int slot = 1; slot < ColorSlotCount; ++slot) s32(slot);
        return *this;
    }
};

std::vector<std::string> Names(const ColorTemplateCollection& templates) {
    std::vector<std::string> names;
    for (const ColorTemplate& item : templates.items()) names.push_back(item.name);
    return names;
}

ColorTemplate Template(const std::string& name, int32_t value = 0) {
    ColorTemplate item;
    item.name = name;
    item.values.fill(value);
    return item;
}

platform::FileReading<ColorTemplateCollection> ReadWithOutcome(const std::vector<uint8_t>& bytes) {
    platform::InStream in(bytes);
    return ReadColorTemplates(in);
}

ColorTemplateCollection Read(const std::vector<uint8_t>& bytes) { return ReadWithOutcome(bytes).value; }

// For tests that stay in memory; those that touch the disk use the derived fixture, which adds a
// directory of its own.
class ColorTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAppearanceStoredTypes(); }
};

class ColorTemplateFileTest : public ColorTemplatesTest {
protected:
    // The order of a directory listing is unspecified, so a caller may compare the result directly
    // only when it expects one entry at most.
    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(workDir_.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testing_support::TempWorkDir workDir_;
};

// Comparison goes byte by byte after folding, and a name that is the beginning of another comes
// first, so "Alpha" precedes "ALPHA2". The accented name starts with byte 0xC3, which has to count
// as larger than any ASCII character; taken as a signed char it would be negative and sort first.
TEST_F(ColorTemplatesTest, NamesOrderWithLowerCaseLettersFoldedToCapitals) {
    ColorTemplateCollection templates;
    for (const char* name : {"beta", "_under", "Alpha", "gamma", "ALPHA2", "\xC3\xA9t\xC3\xA9", "Zulu"}) {
        EXPECT_TRUE(templates.insert(Template(name))) << name;
    }
    // "_" (0x5F) lies between the capitals and the small letters: it sorts after
    // every folded letter.
    EXPECT_EQ(Names(templates), (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma", "Zulu",
                                                          "_under", "\xC3\xA9t\xC3\xA9"}));
}

TEST_F(ColorTemplatesTest, ANameEqualButForLetterCaseIsFoundAndNotInsertedTwice) {
    ColorTemplateCollection templates;
    ASSERT_TRUE(templates.insert(Template("Night", 15)));
    ASSERT_TRUE(templates.insert(Template("Day", 0)));

    // Positions follow the sorted order, not the order of insertion: "Day" went in last but is at
    // 0. The name has to match in full, so neither "Nigh" nor "Nights" finds "Night".
    EXPECT_EQ(templates.find("NIGHT"), std::optional<std::size_t>(1));
    EXPECT_EQ(templates.find("day"), std::optional<std::size_t>(0));
    EXPECT_EQ(templates.find("Nigh"), std::nullopt);
    EXPECT_EQ(templates.find("Nights"), std::nullopt);

    // A refused insert changes nothing: "Night" keeps its spelling and its value 15. An empty name
    // is refused as well.
    EXPECT_FALSE(templates.insert(Template("nIGHT", 3)));
    EXPECT_FALSE(templates.insert(Template("", 3)));
    EXPECT_EQ(Names(templates), (std::vector<std::string>{"Day", "Night"}));
    EXPECT_EQ(templates[1].values[0], 15);
}

TEST_F(ColorTemplatesTest, ReplacingLeavesOneTemplateUnderTheNameTypedLast) {
    ColorTemplateCollection templates;
    templates.insert(Template("Night", 15));
    templates.insert(Template("Rose", 5));

    auto existing = templates.find("NIGHT");
    ASSERT_TRUE(existing.has_value());
    // Since insert refuses a name already present, replacing means removing the old template
    // first. The position from find holds only until the collection changes.
    templates.remove(*existing);
    ASSERT_TRUE(templates.insert(Template("NIGHT", 12)));

    EXPECT_EQ(Names(templates), (std::vector<std::string>{"NIGHT", "Rose"}));
    EXPECT_EQ(templates[0].values[0], 12);
    templates.remove(7);  // past the end: nothing happens
    EXPECT_EQ(templates.size(), 2u);
}

TEST_F(ColorTemplateFileTest, SaveWritesTheStoredCollectionAndLoadReadsItBack) {
    ColorTemplateCollection templates;
    // The last slot differs from the others, so the test notices if the final value is lost or
    // written out of place.
    ColorTemplate blue = Template("Blue", 6);
    blue.values[15] = 14;
    templates.insert(blue);
    templates.insert(Template("amber", 3));
    ASSERT_EQ(SaveColorTemplates(templates).status, platform::FileStatus::Written);

    // "amber" was inserted second but is written first, because the file follows the sorted order.
    // Count and limit are both 2, and a single zero byte, the duplicates byte, closes the file.
    Bytes expected;
    expected.header(2, 2).u16(ColorTemplateType).text16("amber");
    for (int slot = 0; slot < ColorSlotCount; ++slot) expected.s32(3);
    expected.u16(ColorTemplateType).text16("Blue");
    for (int slot = 0; slot < ColorSlotCount - 1; ++slot) expected.s32(6);
    expected.s32(14).u8(0);
    EXPECT_EQ(ReadFileBytes(ColorTemplatesFileName), expected.bytes);

    ColorTemplateCollection loaded = LoadColorTemplates().value;
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"amber", "Blue"}));
    EXPECT_EQ(loaded[1].values, blue.values);
}

TEST_F(ColorTemplateFileTest, AMissingFileIsAnEmptyCollection) {
    EXPECT_TRUE(LoadColorTemplates().value.empty());
}

TEST_F(ColorTemplatesTest, ADamagedFileKeepsTheTemplatesReadCompletelyBeforeTheDamage) {
    // Three one-letter items make 6 + 3 * 69 + 1 = 214 bytes.
    const std::vector<uint8_t> intact = Bytes().header(3, 3).item("A").item("B").item("C").u8(0).bytes;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> kept;
        platform::FileStatus status = platform::FileStatus::Damaged;
    };
    // Reading stops at the first item that cannot be used, so "C" is lost after a bad second item
    // although its own bytes are whole. An impossible header, such as a negative count, yields no
    // templates at all. A missing duplicates byte is tolerated and still counts as Read. In the
    // last case the names are sorted on reading and "B" is dropped because "b" came first, and the
    // file is reported as damaged.
    const Case cases[] = {
        {"intact", intact, {"A", "B", "C"}, platform::FileStatus::Read},
        {"ends inside the second template",
         std::vector<uint8_t>(intact.begin(), intact.begin() + 6 + 69 + 30), {"A"}},
        {"ends before the duplicates byte", std::vector<uint8_t>(intact.begin(), intact.end() - 1),
         {"A", "B", "C"}, platform::FileStatus::Read},
        {"Count promises more than is there", Bytes().header(4, 4).item("A").item("B").u8(0).bytes,
         {"A", "B"}},
        {"another type number", Bytes().header(3, 3).item("A").item("B", 0, 8990).item("C").u8(0).bytes,
         {"A"}},
        {"an unregistered type number", Bytes().header(2, 2).item("A").item("B", 0, 1234).u8(0).bytes,
         {"A"}},
        {"an empty name", Bytes().header(3, 3).item("A").item("").item("C").u8(0).bytes, {"A"}},
        {"a name longer than the file", Bytes().header(2, 2).item("A").u16(ColorTemplateType).u16(500).bytes,
         {"A"}},
        {"negative Count", Bytes().header(-1, 3).item("A").u8(0).bytes, {}},
        {"Limit below Count", Bytes().header(2, 1).item("A").item("B").u8(0).bytes, {}},
        {"header cut short", Bytes().u16(1).u16(1).bytes, {}},
        {"empty file", {}, {}},
        {"out of order and repeated", Bytes().header(3, 3).item("b").item("A").item("B").u8(0).bytes,
         {"A", "b"}},
    };
    for (const Case& c : cases) {
        const platform::FileReading<ColorTemplateCollection> read = ReadWithOutcome(c.bytes);
        EXPECT_EQ(Names(read.value), c.kept) << c.what;
        EXPECT_EQ(read.outcome.status, c.status) << c.what;
    }
}

// Unlike a broken item, a bad slot value does not cost the template: 16 and -1 are replaced by the
// defaults of slots 0 and 1, and the name and other values stay. The outcome is still Damaged, so
// a caller can tell that something was replaced.
TEST_F(ColorTemplatesTest, SlotValuesOutsideThePaletteAreReadAsTheSlotsDefault) {
    Bytes bytes;
    bytes.header(1, 1).u16(ColorTemplateType).text16("Odd").s32(16).s32(-1);
    for (int slot = 2; slot < ColorSlotCount; ++slot) bytes.s32(slot);
    bytes.u8(0);
    const platform::FileReading<ColorTemplateCollection> read = ReadWithOutcome(bytes.bytes);
    EXPECT_EQ(read.outcome.status, platform::FileStatus::Damaged);
    const ColorTemplateCollection& templates = read.value;
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].values[0], DefaultSlotValues[0]);
    EXPECT_EQ(templates[0].values[1], DefaultSlotValues[1]);
    EXPECT_EQ(templates[0].values[2], 2);
}

// The single byte 0xE9 comes back as the two UTF-8 bytes 0xC3 0xA9, so a name can grow when it is
// read. The name of 100 characters checks that it is not cut.
TEST_F(ColorTemplatesTest, NamesAreReadAsUtf8AndKeptWhole) {
    const std::string longName(100, 'x');
    ColorTemplateCollection templates =
        Read(Bytes().header(2, 2).item("Caf\xE9").item(longName).u8(0).bytes);
    EXPECT_EQ(Names(templates), (std::vector<std::string>{"Caf\xC3\xA9", longName}));
}

TEST_F(ColorTemplateFileTest, AFailedWriteInAReadOnlyDirectoryLeavesTheOldFile) {
    const std::vector<uint8_t> old = Bytes().header(1, 1).item("Old").u8(0).bytes;
    WriteFileBytes(ColorTemplatesFileName, old);
    // Without write permission on the directory no file can be created or renamed in it.
    // Permission bits do not bind the superuser, so the save runs as an ordinary user.
    std::filesystem::permissions(workDir_.path(), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
    ColorTemplateCollection templates;
    templates.insert(Template("New"));
    {
        testing_support::AsOrdinaryUser ordinary;
        EXPECT_EQ(SaveColorTemplates(templates).status, platform::FileStatus::NotWritten);
    }
    EXPECT_EQ(ReadFileBytes(ColorTemplatesFileName), old);
}

// A full disk, simulated with the file size limit (which binds every user).
TEST_F(ColorTemplateFileTest, AWriteCutShortLeavesTheOldFileAndNoTrace) {
    const std::vector<uint8_t> old = Bytes().header(1, 1).item("Old").u8(0).bytes;
    WriteFileBytes(ColorTemplatesFileName, old);
    ColorTemplateCollection templates;
    for (const char* name : {"One", "Two", "Three"}) templates.insert(Template(name));

    platform::FileOutcome written;
    {
        // The new file would need 6 + 71 + 71 + 73 + 1 = 222 bytes, so the limit of 100 is hit in
        // the middle of writing. The limit applies only within this block.
        testing_support::FullDisk full(100);
        written = SaveColorTemplates(templates);
    }

    EXPECT_EQ(written.status, platform::FileStatus::NotWritten);
    EXPECT_EQ(written.error, EFBIG);
    EXPECT_EQ(ReadFileBytes(ColorTemplatesFileName), old);
    // The old file has to be the only entry: a partly written file under another name would be
    // found here.
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{ColorTemplatesFileName}));
}

TEST_F(ColorTemplateFileTest, EveryWayTheFileIsFoundHasItsOutcomeAndNoneIsTold) {
    // The damaged sample promises two templates but holds one.
    testing_support::ExpectReadOutcomes({ColorTemplatesFileName, [] { return LoadColorTemplates().outcome; },
                                         Bytes().header(1, 1).item("A").u8(0).bytes,
                                         Bytes().header(2, 2).item("A").bytes, std::nullopt});
}

TEST_F(ColorTemplateFileTest, AFailedWriteSaysWhy) {
    ColorTemplateCollection templates;
    templates.insert(Template("One"));
    testing_support::ExpectWriteFailures(ColorTemplatesFileName, [&] { return SaveColorTemplates(templates); });
}

}  // namespace
