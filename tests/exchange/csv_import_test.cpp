/*
 * Turns CSV texts into import plans and checks the dialect found, the fields of the records taken,
 * and the line and reason of the rows refused. PlanImport works on the text and a date alone and
 * gives either a plan or an error; it is ApplyImport that changes a book. The fixture tests go on
 * to that step: they fill a book, plan from a CSV text and apply the plan, which also adds to the
 * pick lists loaded in SetUp. Line numbers count lines of the text, so a quoted line break moves
 * the rows after it.
 */
#include "exchange/csv_import.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"
#include "exchange/csv_export.h"
#include "tests/support/temp_dir.h"

namespace {

using exchange::CsvDialect;
using exchange::ImportOutcome;
using exchange::PlanImport;
using Fields = std::array<std::string, core::CardFieldCount>;

// Becomes the Date of records whose row brings none. Being fixed, it keeps the expected fields the
// same on any day.
const std::string Today = "24/02/29";

// Field texts: Date, Locked Destination, Type, Category, User Name, Password 1 to 3,
// Expiry, Notes.
Fields Record(std::string date, std::string destination, std::string type, std::string category,
              std::string user, std::string password, std::string notes) {
    // Password 2, Password 3 and Expiry are always empty here; a test that needs them writes out
    // the ten fields itself, as the "Door" record does.
    return {date, destination, type, category, user, password, "", "", "", notes};
}

ImportOutcome Plan(const std::string& text) { return PlanImport(text, Today); }

// The first row packs in the quoting rules: a comma and a line break inside quotes, and a doubled
// quote that stands for one. Columns without a field of their own become "name: value" lines after
// the Notes; the empty TOTP gives none.
TEST(CsvImport, KeePassXCExport) {
    const ImportOutcome outcome = Plan(
        "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\n"
        "\"Root/Mail/Work\",\"Post, office\",\"ann\",\"p\"\"w\",\"https://post.example\",\"first\nsecond\",\"\",\"0\","
        "\"2024-01-31T10:00:00Z\",\"2024-01-30T09:00:00Z\"\n"
        "\"Root\",\"Caf\xC3\xA9\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n");
    // Has to be an ASSERT: the lines below dereference the plan.
    ASSERT_TRUE(outcome.plan) << outcome.error;
    EXPECT_EQ(outcome.plan->dialect, CsvDialect::KeePassXC);
    ASSERT_EQ(outcome.plan->records.size(), 2u);
    EXPECT_EQ(outcome.plan->records[0].line, 2);
    // The Date of the entry's creation, the group below the root whole, no "Icon: 0".
    EXPECT_EQ(outcome.plan->records[0].fields,
              Record("24/01/30", "Post, office", "", "Mail/Work", "ann", "p\"w",
                     "first\r\nsecond\r\nURL: https://post.example\r\nLast Modified: 2024-01-31T10:00:00Z"));
    EXPECT_EQ(outcome.plan->records[1].line, 4);
    // The root's own entry has no Category, as from the KeePass database itself.
    EXPECT_EQ(outcome.plan->records[1].fields, Record(Today, "Caf\xC3\xA9", "", "", "", "", ""));
    EXPECT_TRUE(outcome.plan->refused.empty());
}

// The format has no date column, so both records get Today. The left-over columns follow the Notes
// in header order; empty ones give no line, and neither does the "0" under reprompt.
TEST(CsvImport, BitwardenExport) {
    const ImportOutcome outcome = Plan(
        "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
        "Social,1,login,Chat,,,0,chat.example,me@example.com,password123,\n"
        ",,note,My Note,\"A secure note,\nover two lines.\",,,,,,\n");
    ASSERT_TRUE(outcome.plan) << outcome.error;
    EXPECT_EQ(outcome.plan->dialect, CsvDialect::Bitwarden);
    ASSERT_EQ(outcome.plan->records.size(), 2u);
    EXPECT_EQ(outcome.plan->records[0].fields,
              Record(Today, "Chat", "", "Social", "me@example.com", "password123",
                     "favorite: 1\r\ntype: login\r\nlogin_uri: chat.example"));
    EXPECT_EQ(outcome.plan->records[1].fields,
              Record(Today, "My Note", "", "", "", "", "A secure note,\r\nover two lines.\r\ntype: note"));
}

TEST(CsvImport, RefusesWhatItCannotHoldAndTakesTheRest) {
    // One character more than a Type may have.
    const std::string long79(79, 'x');
    std::string notes;
    for (int i = 0; i < 4090; ++i) notes += "\xC3\xA9";  // 4090 characters, more bytes
    const ImportOutcome outcome = Plan(
        "Date,Locked Destination,Type,Category,User Name,Password 1,Password 2,Password 3,Expiry,Notes\n"
        "24/01/31,Good,Web,Home,ann,pw,,,,\n"
        ",Too long," + long79 + ",,,,,,,\n"
        "2024-01-31,Bad date,,,,,,,,\n"
        "24/01/31,\"Two\nlines\",,,,,,,,\n"
        "24/01/31,Long notes,,,,,,,,\"" + notes + "\"\n"
        "24/01/31,,Web,,,,,,,\n"
        "24/01/31,Tab,,,a\tb,,,,,\n"
        "24/01/31,Bell,,,,,,,,\"ring\x07\"\n"
        "24/01/31,Breaks,,,,,,,,\"a\rb\r\nc\nd\te\"\n");
    ASSERT_TRUE(outcome.plan) << outcome.error;
    ASSERT_EQ(outcome.plan->records.size(), 3u);
    EXPECT_EQ(outcome.plan->records[0].fields, Record("24/01/31", "Good", "Web", "Home", "ann", "pw", ""));
    EXPECT_EQ(outcome.plan->records[1].line, 7);
    // Every line break of the Notes becomes the book's "\r\n"; a tab stays.
    EXPECT_EQ(outcome.plan->records[2].fields, Record("24/01/31", "Breaks", "", "", "", "", "a\r\nb\r\nc\r\nd\te"));
    const std::vector<std::pair<int, std::string>> refused = {
        {3, "Type has 79 characters, at most 78 fit"},
        {4, "Date \"2024-01-31\" is not a date in the form YY/MM/DD"},
        {5, "Locked Destination holds a line break"},
        {8, "The Locked Destination field cannot be empty!"},
        {9, "User Name holds a control character"},
        {10, "Notes holds a control character"},
    };
    // The loop indexes both lists together, so their sizes must agree before it starts.
    ASSERT_EQ(outcome.plan->refused.size(), refused.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(outcome.plan->refused[i].line, refused[i].first);
        EXPECT_EQ(outcome.plan->refused[i].reason, refused[i].second);
    }
    // Lines from further columns that would overfill the Notes are left out; a note
    // too long of its own is refused still.
    const ImportOutcome appended = Plan(
        "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
        "\"Root\",\"Site\",\"\",\"\",\"https://site.example\",\"" + std::string(4090, 'n') + "\"\n"
        "\"Root\",\"Big\",\"\",\"\",\"https://big.example\",\"" + std::string(4096, 'n') + "\"\n"
        "\"Root\",\"Fits\",\"\",\"\",\"https://fits.example\",\"" + std::string(4000, 'n') + "\"\n");
    ASSERT_TRUE(appended.plan);
    ASSERT_EQ(appended.plan->records.size(), 2u);
    // The URL line would add 27 characters with its line break, giving 4117 against a limit of
    // 4095. The record is taken without it, and the flag reports the loss.
    EXPECT_EQ(appended.plan->records[0].fields[core::NotesField], std::string(4090, 'n'));
    EXPECT_TRUE(appended.plan->records[0].addedLinesDropped);
    EXPECT_EQ(appended.plan->records[1].fields[core::NotesField], std::string(4000, 'n') + "\r\nURL: https://fits.example");
    EXPECT_FALSE(appended.plan->records[1].addedLinesDropped);
    ASSERT_EQ(appended.plan->refused.size(), 1u);
    EXPECT_EQ(appended.plan->refused[0].reason, "Notes has 4122 characters, at most 4095 fit");
}

TEST(CsvImport, FilesItCannotTake) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "the file is empty"},
        {"Title,User\nMail,ann\n", "line 1: the header is not one of a Kivrolen, KeePassXC or Bitwarden CSV export"},
        {"\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n\"Root\",\"Mail\n",
         "line 2: a quoted field is not closed"},
        {"\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n\"Root\",\"Mail\"\n",
         "line 2: the row has 2 fields, the header 6"},
    };
    for (const auto& [text, error] : cases) {
        // Names the failing case by its expected error, since the checks below are the same for
        // all of them.
        SCOPED_TRACE(error);
        const ImportOutcome outcome = Plan(text);
        EXPECT_FALSE(outcome.plan);
        EXPECT_EQ(outcome.error, error);
    }
}

// Fixture for tests that apply a plan to a real book. ApplyImport adds types and categories to the
// shared pick lists, so these are loaded before each test; the directory member already exists by
// then.
class CsvRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { static_cast<void>(entry_aids::LoadPickLists()); }

    // A book ordered as the program orders its own: equal records in the order they came.
    static core::CardFile NewBook() {
        core::CardFile book(true, false, 1);
        // The round trip compares two books position by position, so both must break ties in the
        // same way.
        book.SetSerialTieBreak(true);
        return book;
    }

    // Copies exactly ten fields into the record. What Insert returns is ignored, so tests check
    // the book's count instead.
    static void Add(core::CardFile& book, const Fields& fields) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields.assign(fields.begin(), fields.end());
        book.Insert(record);
    }

    testing_support::TempWorkDir dir_;
};

// The records cover a comma, a quote, a line break, letters beyond ASCII and the fields that
// Record leaves empty. They are added out of date order, and two share a date.
TEST_F(CsvRoundTrip, ExportThenImportGivesTheSameBook) {
    core::CardFile book = NewBook();
    Add(book, Record("24/01/31", "Mail, work", "Web", "Office", "ann", "p\"w", "two\r\nlines"));
    Add(book, Record("23/12/01", "Z\xC3\xBCrich bank", "Bank", "Home", "", "1234", ""));
    Add(book, {"24/01/31", "Door", "", "", "", "a", "b", "c", "soon", ""});
    const std::string csv = exchange::ExportCsv(book.Records);

    const ImportOutcome outcome = Plan(csv);
    ASSERT_TRUE(outcome.plan) << outcome.error;
    EXPECT_EQ(outcome.plan->dialect, CsvDialect::Kivrolen);
    EXPECT_TRUE(outcome.plan->refused.empty());
    core::CardFile copy = NewBook();
    ASSERT_TRUE(exchange::ApplyImport(copy, *outcome.plan));
    ASSERT_EQ(copy.Records.Count(), book.Records.Count());
    for (int i = 0; i < book.Records.Count(); ++i) {
        EXPECT_EQ(copy.Records.At(i).Fields, book.Records.At(i).Fields);
    }
    // Exporting the copy must give the same text again, which also covers the order of the records
    // and their quoting.
    EXPECT_EQ(exchange::ExportCsv(copy.Records), csv);
    // The types and categories they bring join the pick lists and their selections.
    for (const char* type : {"Web", "Bank"}) EXPECT_TRUE(entry_aids::PickListNumber(1).selectedItems.count(type));
    // The loop above looks in the selection of list 1, this one in the full items of list 2.
    for (const char* category : {"Office", "Home"}) EXPECT_TRUE(entry_aids::PickListNumber(2).allItems.count(category));
}

// One place is left and the plan has two records. ApplyImport takes all or nothing, so the count
// must not go up by one.
TEST_F(CsvRoundTrip, ABookTooFullForTheFileIsLeftAsItWas) {
    core::CardFile book = NewBook();
    for (int i = 0; i < core::CardCollection::MaxCount - 1; ++i) Add(book, Record("24/01/31", "x", "", "", "", "", ""));
    const ImportOutcome outcome = Plan(
        "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
        ",,login,One,,,,,,,\n,,login,Two,,,,,,,\n");
    // Planning succeeds, as it knows nothing of the book; the lack of room is found only on
    // applying.
    ASSERT_TRUE(outcome.plan);
    EXPECT_FALSE(exchange::ApplyImport(book, *outcome.plan));
    EXPECT_EQ(book.Records.Count(), core::CardCollection::MaxCount - 1);
}

}  // namespace
