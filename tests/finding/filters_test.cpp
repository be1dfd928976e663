/*
 * Checks how card records are hidden and returned according to two pick lists, with list 1 judging
 * the Type field and list 2 the Category field. The fixture gives both lists a selection and fills
 * a book; ApplyFilters then moves failing records out of book.Records into a separate hidden
 * collection, and RestoreHiddenRecords moves them back in the book's order. The selections and the
 * hidden collection are reached through free functions that take no book, so they are shared state
 * outside the fixture. A test therefore sets the selection before it applies, and applies before
 * it looks into HiddenRecords.
 */
#include "finding/filters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"
#include "platform/message_box.h"

namespace {

using entry_aids::PickListNumber;

// Sizes Fields to core::CardFieldCount first, because the assignments by index need the elements
// to exist. The remaining fields are present but empty.
std::unique_ptr<core::CardRecord> Record(const std::string& date, const std::string& type,
                                         const std::string& category) {
    auto record = std::make_unique<core::CardRecord>();
    record->Fields.assign(core::CardFieldCount, std::string());
    record->Fields[core::DateField] = date;
    record->Fields[core::TypeField] = type;
    record->Fields[core::CategoryField] = category;
    return record;
}

class FiltersTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.SetSerialTieBreak(true);
        Select(1, {"Unknown", "ONLINE", "BANK CARD"});
        Select(2, {"Unknown", "Home", "Work"});
    }

    // Replaces the list's whole selection instead of adding to it. RecordPassesFilters is given
    // only a record and judges by these shared lists, which is why SetUp sets both before each
    // test.
    static void Select(int list, entry_aids::PickItems items) { PickListNumber(list).selectedItems = std::move(items); }

    // Insert puts the record at its place in date order, so tests may add in any order. A failed
    // ASSERT_EQ leaves only this function; the calling test goes on.
    void Add(const std::string& date, const std::string& type, const std::string& category) {
        auto record = Record(date, type, category);
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }

    static std::vector<std::string> Dates(const core::CardCollection& records) {
        std::vector<std::string> dates;
        for (int i = 0; i < records.Count(); ++i) dates.push_back(records.At(i).Field(core::DateField));
        return dates;
    }

    core::CardFile book{true, false, 1};
    std::vector<std::string> messages;

private:
    // Declared after messages, so it is destroyed first and the vector outlives the lambda that
    // fills it.
    platform::ScopedMessagePresenter presenter_{[this](const platform::Message& message) {
        messages.push_back(message.text);
        return platform::MessageResult::Ok;
    }};
};

TEST_F(FiltersTest, ARecordPassesOnlyWhenBothListsSelectItsExactTexts) {
    struct Case {
        const char* type;
        const char* category;
        bool passes;
    } cases[] = {
        {"ONLINE", "Home", true},
        {"BANK CARD", "Work", true},
        {"", "", true},          // empty fields stand for "Unknown"
        {"online", "Home", false},  // letter case counts
        {"ONLINE", "home", false},
        {"ONLINE", "Garden", false},  // the second list must agree too
        {"Lock", "Home", false},
        {"ONLINE ", "Home", false},
    };
    for (const Case& c : cases) {
        auto record = Record("25/01/01", c.type, c.category);
        EXPECT_EQ(finding::RecordPassesFilters(*record), c.passes) << c.type << " / " << c.category;
    }
}

TEST_F(FiltersTest, AnEmptyTypePassesOnlyWhileUnknownIsSelected) {
    auto empty = Record("25/01/01", "", "Home");
    auto absent = std::make_unique<core::CardRecord>();
    absent->Fields = {"25/01/01"};  // a record read with fewer fields lacks Type and Category
    EXPECT_TRUE(finding::RecordPassesFilters(*empty));
    EXPECT_TRUE(finding::RecordPassesFilters(*absent));
    // Only list 1 changes. Both records still pass list 2, one with "Home" and the other because
    // its absent Category counts as "Unknown", so the Type alone turns the result.
    Select(1, {"ONLINE", "BANK CARD"});
    EXPECT_FALSE(finding::RecordPassesFilters(*empty));
    EXPECT_FALSE(finding::RecordPassesFilters(*absent));
    // A record that really has the type "Unknown" counts the same.
    auto named = Record("25/01/01", "Unknown", "Home");
    EXPECT_FALSE(finding::RecordPassesFilters(*named));
}

TEST_F(FiltersTest, ApplyingHidesFailingRecordsInOrderAndRestoringReturnsThemUnchanged) {
    // By date the book holds Lock, empty, BANK CARD, ONLINE, ONLINE. The first fails list 1 and
    // the third fails list 2 with "Garden", so 01 and 03 are hidden and 02, 04 and 05 stay.
    Add("25/01/05", "ONLINE", "Home");
    Add("25/01/01", "Lock", "Home");
    Add("25/01/03", "BANK CARD", "Garden");
    Add("25/01/02", "", "");
    Add("25/01/04", "ONLINE", "Work");
    // Keeps addresses, not copies, so that the loop after restoring proves that the very same
    // record objects came back, each at its old index.
    std::vector<const core::CardRecord*> before;
    for (int i = 0; i < book.Records.Count(); ++i) before.push_back(&book.Records.At(i));
    EXPECT_FALSE(finding::HasHiddenRecords());
    EXPECT_EQ(finding::HiddenRecords(), nullptr);

    finding::ApplyFilters(book);
    EXPECT_EQ(Dates(book.Records), (std::vector<std::string>{"25/01/02", "25/01/04", "25/01/05"}));
    ASSERT_TRUE(finding::HasHiddenRecords());
    ASSERT_NE(finding::HiddenRecords(), nullptr);
    EXPECT_EQ(Dates(*finding::HiddenRecords()), (std::vector<std::string>{"25/01/01", "25/01/03"}));

    finding::RestoreHiddenRecords(book);
    EXPECT_FALSE(finding::HasHiddenRecords());
    EXPECT_EQ(finding::HiddenRecords(), nullptr);
    ASSERT_EQ(book.Records.Count(), 5);
    for (int i = 0; i < book.Records.Count(); ++i) EXPECT_EQ(&book.Records.At(i), before[static_cast<std::size_t>(i)]);
    EXPECT_EQ(book.Records.At(0).Field(core::TypeField), "Lock");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FiltersTest, AFilterIsInForceEvenWhenItHidesNothing) {
    Add("25/01/01", "ONLINE", "Home");
    finding::ApplyFilters(book);
    EXPECT_TRUE(finding::HasHiddenRecords());
    // Null means that no filter is in force, while an empty collection means that one is in force
    // and hid nothing. Callers must tell these two apart.
    ASSERT_NE(finding::HiddenRecords(), nullptr);
    EXPECT_EQ(finding::HiddenRecords()->Count(), 0);
    EXPECT_EQ(book.Records.Count(), 1);
}

TEST_F(FiltersTest, UnselectingEverythingHidesEveryRecordUntilRestored) {
    for (const char* date : {"25/01/03", "25/01/01", "25/01/02"}) Add(date, "ONLINE", "Home");
    // An empty selection lets nothing through; it is not taken as the absence of a filter.
    Select(1, {});
    finding::ApplyFilters(book);
    EXPECT_EQ(book.Records.Count(), 0);
    EXPECT_EQ(finding::HiddenRecords()->Count(), 3);
    finding::RestoreHiddenRecords(book);
    EXPECT_EQ(Dates(book.Records), (std::vector<std::string>{"25/01/01", "25/01/02", "25/01/03"}));
}

// Another application first returns what was hidden, so records edited meanwhile and
// a changed selection are judged afresh.
TEST_F(FiltersTest, ApplyingAgainJudgesEveryRecordAfresh) {
    Add("25/01/01", "ONLINE", "Home");
    Add("25/01/02", "Lock", "Home");
    finding::ApplyFilters(book);
    ASSERT_EQ(Dates(book.Records), (std::vector<std::string>{"25/01/01"}));
    book.Records.At(0).Fields[core::TypeField] = "Lock";
    EXPECT_EQ(book.Records.Count(), 1);  // edited records wait for the next application
    Select(1, {"Lock"});
    finding::ApplyFilters(book);
    // Both records are of type Lock by now: 25/01/01 through the edit, 25/01/02 from the start.
    // The second was hidden by the first application and can appear here only because it was
    // returned before the judging.
    EXPECT_EQ(Dates(book.Records), (std::vector<std::string>{"25/01/01", "25/01/02"}));
    EXPECT_EQ(finding::HiddenRecords()->Count(), 0);
}

TEST_F(FiltersTest, RestoredRecordsTakeTheBooksCurrentOrder) {
    Add("25/01/01", "Lock", "Home");
    Add("25/01/02", "ONLINE", "Home");
    Add("25/01/03", "Alarm", "Home");
    finding::ApplyFilters(book);
    // Sorts only the one visible record, but changes the order in which Lock and Alarm are put
    // back. By date the types would read Lock, ONLINE, Alarm; by type they read Alarm, Lock,
    // ONLINE.
    book.Resort(core::TypeField, 0);
    finding::RestoreHiddenRecords(book);
    std::vector<std::string> types;
    for (int i = 0; i < book.Records.Count(); ++i) types.push_back(book.Records.At(i).Field(core::TypeField));
    EXPECT_EQ(types, (std::vector<std::string>{"Alarm", "Lock", "ONLINE"}));
}

TEST_F(FiltersTest, AHiddenRecordWithoutDateIsDiscardedOnItsWayBack) {
    Add("25/01/01", "Lock", "Home");
    auto undated = Record("", "Lock", "Home");  // only a data file holds such a record
    // InsertAt takes an explicit index, so the record gets into the book without being placed by
    // its date.
    book.Records.InsertAt(0, undated);
    finding::ApplyFilters(book);
    EXPECT_EQ(finding::HiddenRecords()->Count(), 2);
    finding::RestoreHiddenRecords(book);
    // Hiding still counted the undated record; it is dropped only when returning. It does not stay
    // behind as waiting either, so the filter ends.
    EXPECT_EQ(Dates(book.Records), (std::vector<std::string>{"25/01/01"}));
    EXPECT_FALSE(finding::HasHiddenRecords());
}

// Records added while a filter hides others can fill the book; the records that no
// longer fit wait, hidden, instead of being lost, and return once there is room.
TEST_F(FiltersTest, RecordsThatNoLongerFitStayHiddenUntilThereIsRoom) {
    Add("00/00/01", "Lock", "Home");
    Add("00/00/02", "Lock", "Home");
    Add("00/00/03", "Lock", "Home");
    finding::ApplyFilters(book);
    ASSERT_EQ(book.Records.Count(), 0);
    // Leaves exactly one free place for three hidden records. The date 99/99/99 sorts after
    // theirs, so a returned record shows up at the front.
    for (int i = 0; i < core::CardCollection::MaxCount - 1; ++i) Add("99/99/99", "ONLINE", "Home");

    finding::RestoreHiddenRecords(book);
    EXPECT_EQ(book.Records.Count(), core::CardCollection::MaxCount);
    EXPECT_EQ(book.Records.At(0).Field(core::DateField), "00/00/01");
    ASSERT_TRUE(finding::HasHiddenRecords());
    EXPECT_EQ(Dates(*finding::HiddenRecords()), (std::vector<std::string>{"00/00/02", "00/00/03"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "The book is full: 2 hidden records could not be returned to it.\rThey stay hidden until there is "
              "room for them.");

    // Applying again keeps them, and hides what fails as usual.
    messages.clear();
    finding::ApplyFilters(book);
    // Applying first tries to return the two waiting records to the full book, which brings the
    // message once more. Then 25 in this sense is irrelevant to the count: 00/00/01 fails as Lock
    // and joins them, making three hidden and freeing one place.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(finding::HiddenRecords()->Count(), 3);
    EXPECT_EQ(book.Records.Count(), core::CardCollection::MaxCount - 1);

    // Takes two ONLINE records off the end, with the last index worked out anew each time. The
    // count falls from MaxCount - 1 to MaxCount - 3, just enough for the three hidden records.
    for (int i = 0; i < 2; ++i) book.Records.Free(book.Records.Count() - 1);
    messages.clear();
    finding::RestoreHiddenRecords(book);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(finding::HasHiddenRecords());
    EXPECT_EQ(book.Records.Count(), core::CardCollection::MaxCount);
    EXPECT_EQ(Dates(book.Records).front(), "00/00/01");
    EXPECT_EQ(book.Records.At(2).Field(core::DateField), "00/00/03");
}

}  // namespace
