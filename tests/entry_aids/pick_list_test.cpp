#include "entry_aids/pick_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "core/card_file.h"

namespace {

using namespace entry_aids;

// Builds the bytes of a list file piece by piece.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u16(int value) {
        data.push_back(static_cast<uint8_t>(value & 0xFF));
        data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        return *this;
    }
    Bytes& text(const std::string& value) {
        u16(static_cast<int>(value.size()));
        data.insert(data.end(), value.begin(), value.end());
        return *this;
    }
    Bytes& header(int count, int limit) { return u16(count).u16(limit).u16(1); }
    Bytes& end() {
        data.push_back(0);
        return *this;
    }
};

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Items(const PickItems& items) { return {items.begin(), items.end()}; }

// Each test starts in a fresh directory with both lists empty, and leaves the
// lists as it found them.
class PickListTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PickLists();
        for (PickList& list : PickLists()) {
            list.allItems.clear();
            list.selectedItems.clear();
        }
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-lists-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        std::filesystem::current_path(directory_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
        PickLists() = saved_;
    }

    std::array<PickList, PickListCount> saved_;
    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

TEST_F(PickListTest, TheTableNamesFieldsAndFiles) {
    EXPECT_EQ(PickListNumber(1).fieldIndex, 2);
    EXPECT_STREQ(PickListNumber(1).fileName, "LIST1.cmb");
    EXPECT_EQ(PickListNumber(2).fieldIndex, 3);
    EXPECT_STREQ(PickListNumber(2).fileName, "LIST2.cmb");
}

TEST_F(PickListTest, AFirstRunHoldsOnlyUnknownAndSavesItWithCountOne) {
    LoadPickLists();
    for (int number : {1, 2}) {
        EXPECT_EQ(Items(PickListNumber(number).allItems), std::vector<std::string>{"Unknown"});
        EXPECT_EQ(Items(PickListNumber(number).selectedItems), std::vector<std::string>{"Unknown"});
    }
    SavePickLists();
    const std::vector<uint8_t> expected = Bytes().header(1, 1).text("Unknown").end().data;
    EXPECT_EQ(ReadFile("LIST1.cmb"), expected);
    EXPECT_EQ(ReadFile("LIST2.cmb"), expected);
}

TEST_F(PickListTest, ItemsOrderByUnsignedBytesAndAnExactRepeatIsRefused) {
    for (const char* text : {"beta", "\xC3\xA9t\xC3\xA9", "Beta", "alpha", "Zeta", "Unknown"}) {
        EXPECT_TRUE(LearnPickListValue(1, text)) << text;
    }
    EXPECT_FALSE(LearnPickListValue(1, "Beta"));
    EXPECT_FALSE(LearnPickListValue(1, ""));
    EXPECT_FALSE(LearnPickListValue(3, "Other"));
    EXPECT_FALSE(LearnPickListValue(0, "Other"));

    const std::vector<std::string> expected = {"Beta", "Unknown", "Zeta", "alpha", "beta",
                                               "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(Items(PickListNumber(1).allItems), expected);
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), expected);
    EXPECT_TRUE(PickListNumber(2).allItems.empty());
}

TEST_F(PickListTest, ALearntValueAlreadyListedButFilteredOutStaysOutOfTheSelection) {
    LoadPickLists();
    PickListNumber(2).selectedItems.clear();
    EXPECT_FALSE(LearnPickListValue(2, "Unknown"));
    EXPECT_TRUE(PickListNumber(2).selectedItems.empty());
}

TEST_F(PickListTest, SavedListsLoadBackWithTheirWholeSelection) {
    LearnPickListValue(1, "Web");
    LearnPickListValue(1, "Bank");
    LearnPickListValue(2, "Home");
    SavePickLists();
    EXPECT_EQ(ReadFile("LIST1.cmb"), Bytes().header(2, 2).text("Bank").text("Web").end().data);

    PickListNumber(1).selectedItems.clear();
    LoadPickLists();
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), Items(PickListNumber(1).allItems));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Home", "Unknown"}));
}

TEST_F(PickListTest, ADamagedFileKeepsWhatWasReadInOrderWithoutRepeats) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> items;  // after the load, "Unknown" included
    };
    const Case cases[] = {
        {"ends inside an item", Bytes().header(3, 3).text("a").text("b").u16(5).u16(0x6363).data,
         {"Unknown", "a", "b"}},
        {"Count promises more", Bytes().header(4, 4).text("a").text("b").end().data,
         {"Unknown", "a", "b"}},
        {"no duplicates byte", Bytes().header(2, 2).text("a").text("b").data, {"Unknown", "a", "b"}},
        {"an empty entry", Bytes().header(3, 3).text("a").text("").text("b").end().data,
         {"Unknown", "a", "b"}},
        {"out of order and repeated",
         Bytes().header(5, 5).text("c").text("a").text("c").text("B").text("Unknown").end().data,
         {"B", "Unknown", "a", "c"}},
        {"negative Count", Bytes().header(-2, 3).text("a").text("b").end().data, {"Unknown"}},
        {"Limit below Count", Bytes().header(2, 1).text("a").text("b").end().data, {"Unknown"}},
        {"header cut short", Bytes().u16(1).data, {"Unknown"}},
        {"an older copy's text", Bytes().header(1, 1).text("Caf\xE9").end().data,
         {"Caf\xC3\xA9", "Unknown"}},
    };
    for (const Case& c : cases) {
        WriteFile("LIST1.cmb", c.bytes);
        WriteFile("LIST2.cmb", Bytes().header(1, 1).text("Other").end().data);
        LoadPickLists();
        EXPECT_EQ(Items(PickListNumber(1).allItems), c.items) << c.what;
        EXPECT_EQ(Items(PickListNumber(1).selectedItems), c.items) << c.what;
        EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Other", "Unknown"}))
            << c.what;
    }
}

TEST_F(PickListTest, ABooksTypesAndCategoriesAreLearntAfterItIsLoaded) {
    LoadPickLists();
    PickListNumber(1).selectedItems.clear();  // "Unknown" filtered out: it must stay out
    core::CardFile book(true, false, core::CardFieldCount);
    struct Values {
        const char* type;
        const char* category;
    };
    for (Values values : {Values{"Web", "Home"}, Values{"Unknown", ""}, Values{"web", "Home"},
                          Values{"", "Work"}}) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields.resize(core::CardFieldCount);
        record->Fields[core::DateField] = "04/03/05";
        record->Fields[core::TypeField] = values.type;
        record->Fields[core::CategoryField] = values.category;
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    MergePickListsFromBook(book);
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Unknown", "Web", "web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Web", "web"}));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Home", "Unknown", "Work"}));
    EXPECT_EQ(Items(PickListNumber(2).selectedItems), Items(PickListNumber(2).allItems));
}

}  // namespace
