/*
 * Checks the two pick lists, held as program-wide state, and the files they are loaded from and
 * saved to. Values enter a list by learning, by loading its file or by merging a book, and each
 * route keeps the items sorted and free of exact repeats. Every list has all its items plus a
 * selection of them, and the tests follow both. File contents are built byte by byte, so the
 * layout itself is pinned, and damaged files are checked for what survives and which status is
 * reported.
 */
#include "entry_aids/pick_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/side_file_outcomes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace entry_aids;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Builds the bytes of a list file piece by piece.
struct Bytes : testing_support::LittleEndianBuilder<Bytes> {
    // Count and Limit are signed 16-bit numbers, which lets a test write a negative Count; a
    // 16-bit 1 follows. In little-endian order header(2, 2) gives 02 00 02 00 01 00.
    Bytes& header(int16_t count, int16_t limit) { return s16(count).s16(limit).u16(1); }
    // The duplicates byte that closes a file, after the last item.
    Bytes& end() { return u8(0); }
};

// Copies into a plain vector, so a comparison covers order as well as content.
std::vector<std::string> Items(const PickItems& items) { return {items.begin(), items.end()}; }

// Each test starts in a fresh directory (and, as every test, with both lists empty).
class PickListTest : public ::testing::Test {
protected:
    // The list files have relative names, so they are read and written in this working directory.
    testing_support::TempWorkDir workDir_;
};

TEST_F(PickListTest, TheTableNamesFieldsAndFiles) {
    EXPECT_EQ(PickListNumber(1).fieldIndex, 2);
    EXPECT_STREQ(PickListNumber(1).fileName, "LIST1.cmb");
    EXPECT_EQ(PickListNumber(2).fieldIndex, 3);
    EXPECT_STREQ(PickListNumber(2).fileName, "LIST2.cmb");
}

TEST_F(PickListTest, AFirstRunHoldsOnlyUnknownAndSavesItWithCountOne) {
    static_cast<void>(LoadPickLists());
    for (int number : {1, 2}) {
        EXPECT_EQ(Items(PickListNumber(number).allItems), std::vector<std::string>{"Unknown"});
        EXPECT_EQ(Items(PickListNumber(number).selectedItems), std::vector<std::string>{"Unknown"});
    }
    static_cast<void>(SavePickLists());
    // "Unknown" is written like any other item when it is in the list, hence a Count of 1 rather
    // than 0.
    const std::vector<uint8_t> expected = Bytes().header(1, 1).text16("Unknown").end().bytes;
    EXPECT_EQ(ReadFileBytes("LIST1.cmb"), expected);
    EXPECT_EQ(ReadFileBytes("LIST2.cmb"), expected);
}

// By unsigned bytes, "Beta" (0x42) comes before "Unknown" (0x55), "alpha" (0x61) and "été" (0xC3).
// Compared as signed chars, 0xC3 would be negative and sort first. Case matters, so "Beta" and
// "beta" are two items.
TEST_F(PickListTest, ItemsOrderByUnsignedBytesAndAnExactRepeatIsRefused) {
    for (const char* text : {"beta", "\xC3\xA9t\xC3\xA9", "Beta", "alpha", "Zeta", "Unknown"}) {
        EXPECT_TRUE(LearnPickListValue(1, text)) << text;
    }
    EXPECT_FALSE(LearnPickListValue(1, "Beta"));
    EXPECT_FALSE(LearnPickListValue(1, ""));
    // Lists are numbered 1 and 2; a number outside that is refused rather than used as an index.
    EXPECT_FALSE(LearnPickListValue(3, "Other"));
    EXPECT_FALSE(LearnPickListValue(0, "Other"));

    const std::vector<std::string> expected = {"Beta", "Unknown", "Zeta", "alpha", "beta",
                                               "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(Items(PickListNumber(1).allItems), expected);
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), expected);
    // Learning into list 1 leaves list 2 alone, and without a load nothing has put "Unknown"
    // there.
    EXPECT_TRUE(PickListNumber(2).allItems.empty());
}

TEST_F(PickListTest, ALearntValueAlreadyListedButFilteredOutStaysOutOfTheSelection) {
    static_cast<void>(LoadPickLists());
    PickListNumber(2).selectedItems.clear();
    EXPECT_FALSE(LearnPickListValue(2, "Unknown"));
    EXPECT_TRUE(PickListNumber(2).selectedItems.empty());
}

TEST_F(PickListTest, SavedListsLoadBackWithTheirWholeSelection) {
    LearnPickListValue(1, "Web");
    LearnPickListValue(1, "Bank");
    LearnPickListValue(2, "Home");
    static_cast<void>(SavePickLists());
    // No load has run yet, so "Unknown" isn't among the saved items; the load below adds it.
    EXPECT_EQ(ReadFileBytes("LIST1.cmb"), Bytes().header(2, 2).text16("Bank").text16("Web").end().bytes);

    // Emptied so that the check below shows the load refilling the selection, not an old one left
    // standing.
    PickListNumber(1).selectedItems.clear();
    static_cast<void>(LoadPickLists());
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), Items(PickListNumber(1).allItems));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Home", "Unknown"}));
}

TEST_F(PickListTest, ADamagedFileKeepsWhatWasReadInOrderWithoutRepeats) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> items;  // after the load, "Unknown" included
        platform::FileStatus status;     // nothing lost is no damage
    };
    using platform::FileStatus;
    // Where the items run out early, the whole ones are kept: a length of 5 followed by two bytes
    // drops only that last item. A Count that is negative or above Limit makes the header
    // unusable, so no item is taken. A missing closing byte, an empty entry, wrong order or
    // repeats lose nothing and still report Read. In the last row the single byte E9 becomes the
    // UTF-8 pair C3 A9.
    const Case cases[] = {
        {"ends inside an item", Bytes().header(3, 3).text16("a").text16("b").u16(5).u16(0x6363).bytes,
         {"Unknown", "a", "b"}, FileStatus::Damaged},
        {"Count promises more", Bytes().header(4, 4).text16("a").text16("b").end().bytes,
         {"Unknown", "a", "b"}, FileStatus::Damaged},
        {"no duplicates byte", Bytes().header(2, 2).text16("a").text16("b").bytes, {"Unknown", "a", "b"},
         FileStatus::Read},
        {"an empty entry", Bytes().header(3, 3).text16("a").text16("").text16("b").end().bytes,
         {"Unknown", "a", "b"}, FileStatus::Read},
        {"out of order and repeated",
         Bytes().header(5, 5).text16("c").text16("a").text16("c").text16("B").text16("Unknown").end().bytes,
         {"B", "Unknown", "a", "c"}, FileStatus::Read},
        {"negative Count", Bytes().header(-2, 3).text16("a").text16("b").end().bytes, {"Unknown"},
         FileStatus::Damaged},
        {"Limit below Count", Bytes().header(2, 1).text16("a").text16("b").end().bytes, {"Unknown"},
         FileStatus::Damaged},
        {"header cut short", Bytes().u16(1).bytes, {"Unknown"}, FileStatus::Damaged},
        {"an older copy's text", Bytes().header(1, 1).text16("Caf\xE9").end().bytes,
         {"Caf\xC3\xA9", "Unknown"}, FileStatus::Read},
    };
    for (const Case& c : cases) {
        WriteFileBytes("LIST1.cmb", c.bytes);
        // An intact second file shows that damage to the first stays with the first. Each load
        // also has to replace the earlier contents, or items from one row would turn up in the
        // next.
        WriteFileBytes("LIST2.cmb", Bytes().header(1, 1).text16("Other").end().bytes);
        const PickListOutcomes outcomes = LoadPickLists();
        EXPECT_EQ(outcomes[0].status, c.status) << c.what;
        EXPECT_EQ(outcomes[1].status, FileStatus::Read) << c.what;
        EXPECT_EQ(Items(PickListNumber(1).allItems), c.items) << c.what;
        EXPECT_EQ(Items(PickListNumber(1).selectedItems), c.items) << c.what;
        EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Other", "Unknown"}))
            << c.what;
    }
}

TEST_F(PickListTest, EveryWayAListFileIsFoundHasItsOutcomeAndNoneIsTold) {
    for (int number : {1, 2}) {
        testing_support::ExpectReadOutcomes(
            {PickListNumber(number).fileName,
             [number] { return LoadPickLists()[static_cast<std::size_t>(number - 1)]; },
             Bytes().header(1, 1).text16("Web").end().bytes, Bytes().header(2, 2).text16("Web").end().bytes,
             std::nullopt});
        // Whatever became of the file, the list holds "Unknown".
        EXPECT_EQ(Items(PickListNumber(number).allItems), std::vector<std::string>{"Unknown"});
    }
}

TEST_F(PickListTest, AListThatCannotBeWrittenSaysWhyAndTheOtherIsWritten) {
    LearnPickListValue(1, "Web");
    testing_support::ExpectWriteFailures("LIST1.cmb", [] { return SavePickLists()[0]; });
    // The name must be free before a directory can be made there. A directory in the file's place
    // then makes the write of list 1 fail.
    std::filesystem::remove("LIST1.cmb");
    std::filesystem::create_directory("LIST1.cmb");
    const PickListOutcomes outcomes = SavePickLists();
    EXPECT_EQ(outcomes[0].status, platform::FileStatus::NotWritten);
    // A failure on the first list must not end the save, so the second still reports Written.
    EXPECT_EQ(outcomes[1].file, "LIST2.cmb");
    EXPECT_EQ(outcomes[1].status, platform::FileStatus::Written);
}

TEST_F(PickListTest, ABooksTypesAndCategoriesAreLearntAfterItIsLoaded) {
    static_cast<void>(LoadPickLists());
    PickListNumber(1).selectedItems.clear();  // "Unknown" filtered out: it must stay out
    core::CardFile book(true, false, core::CardFieldCount);
    struct Values {
        const char* type;
        const char* category;
    };
    // Covers a new pair, a value already listed, an empty one, a repeat, and "web", which differs
    // from "Web" only in case and so becomes its own item.
    for (Values values : {Values{"Web", "Home"}, Values{"Unknown", ""}, Values{"web", "Home"},
                          Values{"", "Work"}}) {
        auto record = std::make_unique<core::CardRecord>();
        // The fields are set by index below, so the record needs its full number of them first.
        record->Fields.resize(core::CardFieldCount);
        record->Fields[core::DateField] = "04/03/05";
        record->Fields[core::TypeField] = values.type;
        record->Fields[core::CategoryField] = values.category;
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    MergePickListsFromBook(book);
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Unknown", "Web", "web"}));
    // "Web" and "web" are new and join the selection; "Unknown" was already listed, so meeting it
    // in the book doesn't select it again.
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Web", "web"}));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Home", "Unknown", "Work"}));
    EXPECT_EQ(Items(PickListNumber(2).selectedItems), Items(PickListNumber(2).allItems));
}

}  // namespace

namespace {

// Opening a FIFO for reading normally waits for a writer, so a load that did this would hang the
// test here. The save must leave the FIFO in place and still write the other list as a regular
// file.
TEST(PickListFiles, AFifoInPlaceOfAListNeitherBlocksNorIsReplaced) {
    testing_support::TempWorkDir dir;
    ASSERT_EQ(mkfifo(dir.file("LIST1.cmb").c_str(), 0600), 0);
    static_cast<void>(entry_aids::LoadPickLists());
    static_cast<void>(entry_aids::SavePickLists());
    EXPECT_EQ(std::filesystem::status(dir.file("LIST1.cmb")).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("LIST2.cmb")));
}

}  // namespace
