/*
 * Checks what a program start reads from disk and what it leaves in the program's state. StartBook
 * does the whole start on the calling thread; BookReading reads on a thread of its own between
 * begin() and finish(), and must come to the same book, pick lists and messages. Files made by the
 * program's own code are written inside a separate ProgramState that ends before the start under
 * test, so what the start knows has to come from the files. The second fixture notes each message
 * and password prompt with its thread, which lets the tests see where a box would have been shown.
 */
#include "program/book_start.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/book_password.h"
#include "core/card_record.h"
#include "core/data_file_format.h"
#include "core/print_field_set.h"
#include "entry_aids/pick_list.h"
#include "finding/search.h"
#include "program/program_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/book_outcomes.h"
#include "tests/support/generated_book.h"

namespace {

class BookStartTest : public ::testing::Test {
protected:
    void SetUp() override { core::RegisterCoreStoredTypes(); }

    // "DATA.dat" with records of these Types and Categories, and a "LIST1.cmb" holding
    // `types`, both written in a state of their own.
    static void WriteBookAndList(const std::vector<std::pair<std::string, std::string>>& records,
                                 const entry_aids::PickItems& types) {
        // Ends with this helper, so the items put into list 1 and the new book do not stay in
        // memory for the calling test.
        program::ProgramState writing;
        entry_aids::PickListNumber(1).allItems = types;
        // The result is dropped here: a list that was not saved shows later, when an item found in
        // no record, such as "Shop" in the first test, is missing.
        static_cast<void>(entry_aids::SavePickLists());
        core::CardFile book(true, false, 1);
        for (const auto& [type, category] : records) {
            auto record = std::make_unique<core::CardRecord>();
            // Type and Category are the fields at index 2 and 3, from which the start fills pick
            // lists 1 and 2.
            record->Fields = {"25/01/01", "Site", type, category, "", "", "", "", "", ""};
            // A failed ASSERT returns from this helper, not from the test that called it.
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        }
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }

    testing_support::TempWorkDir workDir;
};

}  // namespace

TEST_F(BookStartTest, ReadsTheListsAndTheBookThenLearnsTheBooksValues) {
    WriteBookAndList({{"Bank", "Home"}, {"", "Work"}, {"Mail", "Home"}}, {"Mail", "Shop"});
    // Set to other values than 0 so that the zeros checked below show a reset by the start, not
    // the values the search had anyway.
    finding::CurrentSearch().SearchRecord = 2;
    finding::CurrentSearch().SearchPosition = 4;

    const program::StartedBook started = program::StartBook();

    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(started.book->FileName, workDir.file(core::DefaultBookName));
    EXPECT_EQ(started.book->Records.Count(), 3);
    // "Bank" comes from a record, "Shop" from the list file, and "Mail", which is in both, appears
    // once. The record with an empty Type adds no empty item.
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{"Bank", "Mail", "Shop", "Unknown"}));
    // "Unknown" is here although each record has a Category, so it does not stand for an empty
    // field. No file was written for this list: the other two items are learned from the book.
    EXPECT_EQ(entry_aids::PickListNumber(2).allItems, (entry_aids::PickItems{"Home", "Unknown", "Work"}));
    EXPECT_EQ(entry_aids::PickListNumber(2).selectedItems, entry_aids::PickListNumber(2).allItems);
    EXPECT_EQ(finding::CurrentSearch().SearchRecord, 0);
    EXPECT_EQ(finding::CurrentSearch().SearchPosition, 0);
    EXPECT_EQ(started.book->Rule().KeyStart, 0);
    EXPECT_EQ(started.book->Rule().KeyEnd, 0);
    EXPECT_TRUE(started.book->Rule().SerialTieBreak);
    EXPECT_FALSE(started.book->Rule().CaseSensitive);
    // Field numbers run from 0 to CardFieldCount - 1; the count itself is the first number outside
    // the set.
    for (int field = 0; field < core::CardFieldCount; ++field) EXPECT_TRUE(core::InPrintFieldSet(field)) << field;
    EXPECT_FALSE(core::InPrintFieldSet(core::CardFieldCount));
}

TEST_F(BookStartTest, AMissingNamedFileStartsANewBookUnderItsName) {
    // Nothing is written at this path, and the folder has no list file either, which is why list 1
    // ends up with "Unknown" alone.
    const std::string path = workDir.file("other.dat");

    const program::StartedBook started = program::StartBook(path);

    EXPECT_EQ(started.loaded.value, core::LoadResult::NewBook);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(started.book->FileName, path);
    EXPECT_EQ(started.book->Records.Count(), 0);
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{"Unknown"}));
}

namespace {

// The read on a thread of its own ends as StartBook does, with the load's boxes told
// at finish() on the calling thread, in their order, and the prompts a file asks for
// all the same shown there too.
class BookReadingTest : public BookStartTest {
protected:
    void SetUp() override {
        BookStartTest::SetUp();
        // Takes the place of the message box: the text is kept with the thread that asked for it,
        // and an answer is given at once so that no test waits for a user.
        presenter_.emplace([this](const platform::Message& message) {
            told.push_back({message.text, std::this_thread::get_id()});
            return platform::SafeAnswer(message.buttons);
        });
        // Answers each prompt with the password under which the protected book below is written;
        // the two must stay the same.
        entry_.emplace([this]() -> std::optional<core::SecureText> {
            prompts.push_back(std::this_thread::get_id());
            return core::SecureText("pw");
        });
    }

    struct Told {
        std::string text;
        std::thread::id thread;
    };
    std::optional<platform::ScopedMessagePresenter> presenter_;
    std::optional<core::ScopedPasswordEntry> entry_;
    std::vector<Told> told;
    std::vector<std::thread::id> prompts;
};

}  // namespace

TEST_F(BookReadingTest, ABookReadOnAThreadStartsAsStartBookStartsIt) {
    // The fourth record repeats the Type "Bank", which must still be listed once, and brings the
    // Category "Shop", which list 2 can get from the book alone.
    WriteBookAndList({{"Bank", "Home"}, {"", "Work"}, {"Mail", "Home"}, {"Bank", "Shop"}}, {"Mail", "Shop"});
    finding::CurrentSearch().SearchRecord = 2;

    program::BookReading reading;
    reading.begin();
    const program::StartedBook started = reading.finish();

    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(started.book->FileName, workDir.file(core::DefaultBookName));
    EXPECT_EQ(started.book->Records.Count(), 4);
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{"Bank", "Mail", "Shop", "Unknown"}));
    EXPECT_EQ(entry_aids::PickListNumber(2).allItems, (entry_aids::PickItems{"Home", "Shop", "Unknown", "Work"}));
    EXPECT_EQ(entry_aids::PickListNumber(2).selectedItems, entry_aids::PickListNumber(2).allItems);
    EXPECT_EQ(finding::CurrentSearch().SearchRecord, 0);
    EXPECT_TRUE(started.book->Rule().SerialTieBreak);
    EXPECT_TRUE(core::InPrintFieldSet(core::NotesField));
    // A book that loads without trouble and has no password must cause neither a message nor a
    // prompt on either thread.
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(BookReadingTest, TheLoadsBoxesAreToldAtTheFinishOnItsThreadAsStartBookTellsThem) {
    // An empty file and one of 20 bytes that is no book. Neither text contains a zero byte, so the
    // stream writes each in full.
    for (const char* bytes : {"", "\x01\x02 not a book at all"}) {
        SCOPED_TRACE(std::string("file of ") + std::to_string(std::char_traits<char>::length(bytes)) + " bytes");
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before a start reads it; opening it again in the second round replaces the first
        // content.
        std::ofstream(workDir.file(core::DefaultBookName), std::ios::binary) << bytes;
        std::vector<Told> expected;
        // Declared outside the block because its load result is compared after the state of the
        // sequential start is gone.
        program::StartedBook sequential;
        {
            program::ProgramState state;
            sequential = program::StartBook();
            expected = std::move(told);
            // A vector that was moved from has no guaranteed content; clearing it makes sure that
            // the messages of the threaded read are counted from zero.
            told.clear();
        }
        program::BookReading reading;
        reading.begin();
        const program::StartedBook started = reading.finish();
        EXPECT_EQ(started.loaded.value, sequential.loaded.value);
        // Without this, two starts that both said nothing would pass. The equal sizes asserted
        // next keep the index into `expected` within bounds.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(told.size(), expected.size());
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].text, expected[i].text);
            // The file was read on another thread, yet the message must come from the one that
            // called finish().
            EXPECT_EQ(told[i].thread, std::this_thread::get_id());
        }
        told.clear();
    }
}

TEST_F(BookReadingTest, AFileThatAsksForAPasswordAllTheSameIsReadAgainWhereItsPromptCanShow) {
    {
        program::ProgramState writing;
        core::RegisterCoreStoredTypes();
        core::CardFile book(true, false, 1);
        // The lowest Argon2id limits keep the key derivation quick. The key is set in the writing
        // state and goes with it, so the start below has to ask for the password.
        core::BookPassword().Key = core::BookKey::Make(core::SecureText("pw"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                       crypto_pwhash_argon2id_MEMLIMIT_MIN);
        core::BookPassword().PasswordRequired = true;
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"25/01/01", "Site", "Bank", "Home", "", "", "", "", "", ""};
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    // Makes sure that the file really asks for a password; otherwise the test would go through
    // without touching the second read.
    ASSERT_TRUE(core::BookAsksForPassword(workDir.file(core::DefaultBookName)));

    program::BookReading reading;
    reading.begin();
    const program::StartedBook started = reading.finish();

    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(started.book->Records.Count(), 1);
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{"Bank", "Unknown"}));
    // One prompt, on this thread: the attempt on the reading thread did not reach the password
    // entry, and the read that succeeded asked here.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts.front(), std::this_thread::get_id());
    // The refused prompt of the thread told nothing.
    EXPECT_TRUE(told.empty());
}

// Made as the program starts, the reading waits for its begin: one ended before it reads
// nothing (the pick lists are not read either), and one begun late, once its thread has
// made room for a book of many records, holds every record as StartBook reads them.
TEST_F(BookReadingTest, ItReadsOnlyOnceBegunAndTheRoomMadeAheadChangesNothingRead) {
    {
        program::ProgramState writing;
        entry_aids::PickListNumber(1).allItems = {"Listed"};
        static_cast<void>(entry_aids::SavePickLists());
        core::CardFile book(true, false, 1);
        for (auto& record : testing_support::GeneratedRecords(3000, 7)) book.Records.InsertAt(book.Records.Count(), record);
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    // 256u << 10 is 262,144 bytes, or about 88 bytes for each of the 3000 records. Should the
    // generated records become smaller, this fails rather than letting the test run on a small
    // book.
    ASSERT_GT(std::filesystem::file_size(workDir.file(core::DefaultBookName)), 256u << 10);
    // Copies the fields in record order, so the result can outlive the book and a comparison also
    // finds records that changed places.
    auto fieldsOf = [](const core::CardFile& book) {
        std::vector<std::vector<std::string>> fields;
        for (int i = 0; i < book.Records.Count(); ++i) fields.push_back(book.Records.At(i).Fields);
        return fields;
    };
    std::vector<std::vector<std::string>> expected;
    {
        program::ProgramState sequential;
        core::RegisterCoreStoredTypes();
        // The StartedBook is a temporary that lives to the end of this statement, long enough for
        // its fields to be copied.
        expected = fieldsOf(*program::StartBook().book);
    }
    // Rules out that both starts lose the same records and still agree.
    ASSERT_EQ(expected.size(), 3000u);

    { program::BookReading ended; }
    // Any reading of the lists would have left at least "Unknown" here, and "Listed" from the
    // file.
    EXPECT_TRUE(entry_aids::PickListNumber(1).allItems.empty());

    program::BookReading reading;
    // Gives the thread time for its work ahead of begin(). The checks hold however far it got, so
    // the length of the pause does not decide the result.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reading.begin();
    const program::StartedBook started = reading.finish();
    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    ASSERT_NE(started.book, nullptr);
    EXPECT_EQ(fieldsOf(*started.book), expected);
    // Shows that the list file was read too, since this item was put there by hand; the rest of
    // the list depends on the generated records.
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems.count("Listed"), 1u);
    EXPECT_TRUE(told.empty());
}
