// The in-memory side of the book: Insert, the index operations, the field catalogue
// and the print field set.
#include <cstdio>
#include <functional>

#include "book_test_support.h"
#include "core/print_field_set.h"

namespace {

using namespace booktest;
using core::InsertResult;

// The book password is the program's: a new book object leaves it to whoever makes
// the book, and its Load starts from none.
TEST_F(BookTest, ANewBookNamesDataDatInTheCurrentDirectoryAndLeavesThePasswordToItsLoad) {
    // Both globals get values other than their defaults first, so that the later checks can tell a
    // constructor that leaves them alone from one that resets them. NewBook() is no use here: it
    // clears the password before it builds the book.
    core::BookPassword().PasswordRequired = true;
    core::BookPassword().PasswordVerifier = core::Verifier{};
    core::CardFile book(true, false, 1);
    EXPECT_EQ(std::filesystem::path(book.FileName), std::filesystem::current_path() / "DATA.dat");
    EXPECT_EQ(book.Status, core::CardFile::StatusLoading);
    EXPECT_FALSE(book.NoSave);
    EXPECT_FALSE(book.Rule().CaseSensitive);
    EXPECT_TRUE(core::CardFile(true, true, 1).Rule().CaseSensitive);
    EXPECT_TRUE(core::BookPassword().PasswordRequired);
    // The test's directory is fresh, so there is no DATA.dat and Load answers NewBook. Even on
    // this path the password left by the lines above has to be gone afterwards.
    EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    EXPECT_FALSE(core::BookPassword().PasswordRequired);
    EXPECT_FALSE(core::BookPassword().PasswordVerifier);
}

TEST_F(BookTest, InsertDiscardsARecordWithoutDate) {
    core::CardFile book = NewBook();
    // The first record has ten fields with an empty Date, the second has no fields at all, so
    // Insert must cope with a missing field 0 as well as an empty one.
    for (auto fields : {Card(""), std::vector<std::string>{}}) {
        auto record = MakeRecord(fields);
        EXPECT_EQ(book.Insert(record), InsertResult::Discarded);
        // Insert takes the caller's pointer by reference and empties it when it discards, so the
        // caller cannot go on using a record that was thrown away.
        EXPECT_EQ(record, nullptr);
    }
    std::unique_ptr<core::CardRecord> none;
    // A null pointer counts as a record without Date and must not be dereferenced.
    EXPECT_EQ(book.Insert(none), InsertResult::Discarded);
    EXPECT_EQ(book.Records.Count(), 0);
}

TEST_F(BookTest, InsertFillsUpToFieldCount) {
    // The third constructor argument is the field count: with 4, a record that comes with one
    // field is stored with three empty ones added.
    core::CardFile book(true, false, 4);
    auto record = MakeRecord({"25/01/01"});
    ASSERT_EQ(book.Insert(record), InsertResult::Inserted);
    EXPECT_EQ(book.Records.At(0).Fields, (std::vector<std::string>{"25/01/01", "", "", ""}));
}

TEST_F(BookTest, AnUnsortedBookInsertsAtTheGivenIndex) {
    core::CardFile book(false, false, 1);
    // The index counts positions at the time of the call: "3" goes to 0, "1" to 0 and pushes "3"
    // to 1, then "2" to 1 and pushes "3" to 2.
    for (auto [date, index] : {std::pair{"3", 0}, {"1", 0}, {"2", 1}}) {
        auto record = MakeRecord({date});
        book.Insert(record, index);
    }
    std::vector<std::string> dates;
    for (int i = 0; i < book.Records.Count(); ++i) dates.push_back(book.Records.At(i).Field(0));
    EXPECT_EQ(dates, (std::vector<std::string>{"1", "2", "3"}));
}

// A full book refuses a new record and hands it back: the caller can tell the user
// and nothing, neither the new record nor any in the book, is lost.
TEST_F(BookTest, AFullBookRefusesARecordAndHandsItBack) {
    core::CardFile book = NewBook();
    // Distinct dates in rising order, so that each record goes to the end.
    for (int i = 0; i < core::CardCollection::MaxCount; ++i) {
        char date[16];
        // A year has 12 * 28 = 336 records here, so 335 gives 00/12/28 and 336 gives 01/01/01. The
        // zero padding makes text order the same as number order; the year keeps its two digits up
        // to 33600 records.
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", i / (12 * 28), i / 28 % 12 + 1, i % 28 + 1);
        auto record = MakeRecord({date});
        ASSERT_EQ(book.Insert(record), InsertResult::Inserted);
    }
    auto extra = MakeRecord(Card("26/01/01", {"extra"}));
    // The address is noted before the call, so that the check below proves the caller still holds
    // the same object and not a copy.
    const core::CardRecord* kept = extra.get();
    EXPECT_EQ(book.Insert(extra), InsertResult::BookFull);
    EXPECT_EQ(extra.get(), kept);
    EXPECT_EQ(book.Records.Count(), core::CardCollection::MaxCount);
    // Without a Date the answer is still Discarded, full or not.
    auto undated = MakeRecord(Card(""));
    EXPECT_EQ(book.Insert(undated), InsertResult::Discarded);

    // The message is a separate call. That there is exactly one message afterwards also shows that
    // the refused Insert raised none by itself.
    core::ReportBookFull();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "ERROR");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_NE(messages[0].text.find("16380"), std::string::npos);
}

TEST_F(BookTest, IndexOfRecord) {
    core::CardFile book = NewBook();
    for (const char* date : {"1", "2", "3"}) {
        auto record = MakeRecord({date});
        book.Insert(record);
    }
    EXPECT_EQ(book.IndexOfRecord(&book.Records.At(2)), 2);
    core::CardRecord stranger;
    // A record that the book does not hold gives -1, which callers have to check before they use
    // the result as an index.
    EXPECT_EQ(book.IndexOfRecord(&stranger), -1);
}

TEST_F(BookTest, SerialNumbersCountUpOnlyWhileSwitchedOn) {
    core::CardFile book = NewBook();
    // A record made while the numbering is off gets 0 and uses up no number: the first one after
    // the switch still gets 1.
    EXPECT_EQ(book.NewRecord()->SerialNumber, 0);
    book.SetSerialTieBreak(true);
    std::unique_ptr<core::CardRecord> first = book.NewRecord(), second = book.NewRecord();
    EXPECT_EQ(first->SerialNumber, 1);
    EXPECT_EQ(second->SerialNumber, 2);
}

// Each call that may change a collection counts, the call back set for the next change
// runs once and sees the records as they were before it; reading counts nothing.
TEST_F(BookTest, ACollectionCountsItsChangesAndCallsBackOnceBeforeTheFirst) {
    using Collection = core::CardCollection;
    // The const reference matters: it selects the const At, which counts nothing. Through the
    // other At, reading the names would itself be a change, even inside the call back.
    auto names = [](const Collection& records) {
        std::vector<std::string> all;
        for (int i = 0; i < records.Count(); ++i) all.push_back(records.At(i).Field(0));
        return all;
    };
    auto record = [](const std::string& name) { return MakeRecord({name}); };
    struct Case {
        const char* name;
        std::function<void(Collection&)> call;
        bool changes;
    };
    // A call counts when it may change the records, not when it is seen to do so: the non-const At
    // counts because it hands out a reference that can be written through. The two calls that end
    // up with nothing to insert or take out do not count.
    const Case cases[] = {
        {"Insert", [&](Collection& c) { auto r = record("d"); c.Insert(r); }, true},
        {"InsertAt", [&](Collection& c) { auto r = record("d"); c.InsertAt(0, r); }, true},
        {"Remove", [](Collection& c) { c.Remove(1); }, true},
        {"Free", [](Collection& c) { c.Free(0); }, true},
        {"FreeAll", [](Collection& c) { c.FreeAll(); }, true},
        {"TakeAll", [](Collection& c) { c.TakeAll(); }, true},
        {"SortAsReinserted", [](Collection& c) { c.SortAsReinserted(); }, true},
        {"InsertEach", [&](Collection& c) {
             // The vector is filled with push_back because an initializer list would have to copy
             // its elements, and a unique_ptr cannot be copied.
             std::vector<std::unique_ptr<core::CardRecord>> more;
             more.push_back(record("d"));
             c.InsertEach(std::move(more));
         }, true},
        {"TakeOut of one", [](Collection& c) { c.TakeOut([](const core::CardRecord& r) { return r.Field(0) == "b"; }, 5); }, true},
        {"moved into", [](Collection& c) { c = Collection(1, 1); }, true},
        {"moved from", [](Collection& c) { Collection taken(std::move(c)); }, true},
        {"non-const At", [](Collection& c) { c.At(2).Fields[0] = "z"; }, true},
        {"const At, Count, IndexOf", [](Collection& c) {
             // Only access through this const reference reads without counting; c.At would pick
             // the counting overload.
             const Collection& same = c;
             EXPECT_EQ(same.At(0).Field(0), "a");
             EXPECT_EQ(c.IndexOf(&same.At(1)), 1);
             EXPECT_EQ(c.Count(), 3);
         }, false},
        {"InsertEach of none", [](Collection& c) { c.InsertEach({}); }, false},
        {"TakeOut of none", [](Collection& c) { c.TakeOut([](const core::CardRecord&) { return false; }, 5); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Collection records(1, 1);
        for (const char* name : {"a", "b", "c"}) {
            auto r = record(name);
            records.InsertAt(records.Count(), r);
        }
        // Taken after the filling, as each InsertAt above has counted too. The call back is set
        // after it for the same reason: the first InsertAt would have used it up.
        const uint64_t before = records.Changes();
        int calls = 0;
        std::vector<std::string> seen;
        records.BeforeNextChange([&] {
            ++calls;
            seen = names(records);
        });
        test.call(records);
        // Only growth is asked for, not a step of one, so a call may count more than once.
        EXPECT_EQ(records.Changes() > before, test.changes);
        EXPECT_EQ(calls, test.changes ? 1 : 0);
        EXPECT_EQ(seen, test.changes ? (std::vector<std::string>{"a", "b", "c"}) : std::vector<std::string>{});
        // Called once only.
        records.FreeAll();
        // Both kinds of case end at 1. After a changing call the call back is spent and FreeAll
        // must not run it again; after a reading call it is still waiting and FreeAll is the first
        // change.
        EXPECT_EQ(calls, 1);
    }
}

TEST(FieldCatalogue, NamesTheTenFields) {
    const char* names[] = {"Date",       "Locked Destination", "Type",       "Category", "User Name",
                           "Password 1", "Password 2",         "Password 3", "Expiry",   "Notes"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(core::FieldName(i), names[i]);
    // One below and one past the valid range 0 to 9: both give an empty name instead of reading
    // outside the table.
    EXPECT_EQ(core::FieldName(-1), "");
    EXPECT_EQ(core::FieldName(10), "");
}

TEST(PrintFieldSetTest, StartsWithTheDateAndIsReplacedWhole) {
    EXPECT_TRUE(core::InPrintFieldSet(0));
    EXPECT_FALSE(core::InPrintFieldSet(1));
    core::FieldSet fields;
    // 255 is put in the set on purpose: an index of -1 cut down to eight bits would become 255,
    // and the last check of this test would then find it in the set.
    fields.set(3).set(255);
    core::SetPrintFieldSet(fields);
    EXPECT_FALSE(core::InPrintFieldSet(0));
    EXPECT_TRUE(core::InPrintFieldSet(3));
    EXPECT_TRUE(core::InPrintFieldSet(255));
    EXPECT_FALSE(core::InPrintFieldSet(256));
    EXPECT_FALSE(core::InPrintFieldSet(-1));
}

}  // namespace
