#include "program/book_start.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/card_record.h"
#include "core/data_file_format.h"
#include "core/print_field_set.h"
#include "entry_aids/pick_list.h"
#include "finding/search.h"
#include "program/program_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/book_outcomes.h"

namespace {

class BookStartTest : public ::testing::Test {
protected:
    void SetUp() override { core::RegisterCoreStoredTypes(); }

    // "DATA.dat" with records of these Types and Categories, and a "LIST1.cmb" holding
    // `types`, both written in a state of their own.
    static void WriteBookAndList(const std::vector<std::pair<std::string, std::string>>& records,
                                 const entry_aids::PickItems& types) {
        program::ProgramState writing;
        entry_aids::PickListNumber(1).allItems = types;
        static_cast<void>(entry_aids::SavePickLists());
        core::CardFile book(true, false, 1);
        for (const auto& [type, category] : records) {
            auto record = std::make_unique<core::CardRecord>();
            record->Fields = {"25/01/01", "Site", type, category, "", "", "", "", "", ""};
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        }
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }

    testing_support::TempWorkDir workDir;
};

}  // namespace

TEST_F(BookStartTest, ReadsTheListsAndTheBookThenLearnsTheBooksValues) {
    WriteBookAndList({{"Bank", "Home"}, {"", "Work"}, {"Mail", "Home"}}, {"Mail", "Shop"});
    finding::CurrentSearch().SearchRecord = 2;
    finding::CurrentSearch().SearchPosition = 4;

    const program::StartedBook started = program::StartBook();

    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(started.book->FileName, workDir.file(core::DefaultBookName));
    EXPECT_EQ(started.book->Records.Count(), 3);
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{"Bank", "Mail", "Shop", "Unknown"}));
    EXPECT_EQ(entry_aids::PickListNumber(2).allItems, (entry_aids::PickItems{"Home", "Unknown", "Work"}));
    EXPECT_EQ(entry_aids::PickListNumber(2).selectedItems, entry_aids::PickListNumber(2).allItems);
    EXPECT_EQ(finding::CurrentSearch().SearchRecord, 0);
    EXPECT_EQ(finding::CurrentSearch().SearchPosition, 0);
    EXPECT_EQ(started.book->Rule().KeyStart, 0);
    EXPECT_EQ(started.book->Rule().KeyEnd, 0);
    EXPECT_TRUE(started.book->Rule().SerialTieBreak);
    EXPECT_FALSE(started.book->Rule().CaseSensitive);
    for (int field = 0; field < core::CardFieldCount; ++field) EXPECT_TRUE(core::InPrintFieldSet(field)) << field;
    EXPECT_FALSE(core::InPrintFieldSet(core::CardFieldCount));
}

TEST_F(BookStartTest, AMissingNamedFileStartsANewBookUnderItsName) {
    const std::string path = workDir.file("other.dat");

    const program::StartedBook started = program::StartBook(path);

    EXPECT_EQ(started.loaded.value, core::LoadResult::NewBook);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(started.book->FileName, path);
    EXPECT_EQ(started.book->Records.Count(), 0);
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{"Unknown"}));
}
