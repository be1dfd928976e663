// The compare rule, ordered insertion and Resort.
#include <random>

#include "book_test_support.h"
#include "core/card_collection.h"
#include "core/core_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"

namespace {

using namespace booktest;
using core::CompareRecords;
using core::CompareTexts;
using Texts = std::vector<std::string>;

// One field of each record, in the collection's order.
Texts Column(const core::CardCollection& records, int field) {
    Texts texts;
    for (int i = 0; i < records.Count(); ++i) texts.push_back(records.At(i).Field(field));
    return texts;
}

// One row of the text table. The expected value is compared exactly, so CompareTexts has to return
// -1, 0 or 1 and not just a number with the right sign.
struct TextCase {
    std::string a, b;
    bool caseSensitive;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it the raw bytes of the struct would be printed.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.a << "\" vs \"" << c.b << '"'; }

class CompareTextsTest : public BookTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CompareTextsTest, GivesTheSignOfTheFirstDifference) {
    const TextCase& c = GetParam();
    EXPECT_EQ(CompareTexts(c.a, c.b, c.caseSensitive), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompareTextsTest,
    ::testing::Values(TextCase{"", "", false, 0},                 // empty and absent are equal
                      TextCase{"", "a", false, -1},               // empty before anything
                      TextCase{"a", "", false, 1},
                      TextCase{"apple", "Banana", false, -1},     // case folded
                      TextCase{"Zebra", "zebra", false, 0},
                      TextCase{"Zebra", "zebra", true, -1},       // 'Z' < 'z'
                      TextCase{"abc", "abcd", false, -1},         // end counts as a zero byte
                      TextCase{"abcd", "abc", false, 1},
                      TextCase{"[", "a", false, 1},               // '[' (0x5B) > 'A' once folded
                      TextCase{"[", "a", true, -1},
                      TextCase{"\xC3\xA9", "\xC3\x89", false, 1},  // é vs É: only a..z fold
                      TextCase{"\x80", "z", false, 1},            // bytes compare unsigned
                      TextCase{std::string("a\0b", 3), "a", false, 0}),           // a zero byte ends the text
    [](const ::testing::TestParamInfo<TextCase>& p) { return "case" + std::to_string(p.index); });

// One row of the record table: two records given by their fields and serial numbers, the ordering
// settings, and the exact result for a compared with b.
struct RecordCase {
    const char* what;
    std::vector<std::string> a, b;
    int32_t serialA, serialB;
    // Field indexes, both ends included, with the date at 0. Range 1 to 2 finds "Alpha" equal and
    // lets "b" against "a" decide; range 1 to 1 never sees that third field and falls through to
    // the serial numbers. An end below the start, as in 5 to 0, means the start field alone. The
    // end may be 255, the largest value of the type, where an 8-bit counter would wrap to 0 and
    // never pass the end.
    uint8_t keyStart, keyEnd;
    bool serialTieBreak;
    int expected;
};

// The description is enough to find the row in the table.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class CompareRecordsTest : public BookTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CompareRecordsTest, FollowsTheKeyRangeThenTheSerialNumber) {
    const RecordCase& c = GetParam();
    const core::OrderingRule rule{.KeyStart = c.keyStart, .KeyEnd = c.keyEnd, .SerialTieBreak = c.serialTieBreak};
    core::CardRecord a, b;
    a.Fields = c.a;
    b.Fields = c.b;
    a.SerialNumber = c.serialA;
    b.SerialNumber = c.serialB;
    EXPECT_EQ(CompareRecords(a, b, rule), c.expected) << c.what;
    EXPECT_EQ(CompareRecords(b, a, rule), -c.expected) << c.what << " (swapped)";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompareRecordsTest,
    ::testing::Values(
        RecordCase{"by date", Card("24/01/01"), Card("25/01/01"), 1, 2, 0, 0, true, -1},
        RecordCase{"equal dates: serial", Card("25/01/01"), Card("25/01/01"), 7, 3, 0, 0, true, 1},
        RecordCase{"equal dates without serials", Card("25/01/01"), Card("25/01/01"), 7, 3, 0, 0, false, 0},
        RecordCase{"serials compare signed", Card("x"), Card("x"), -5, 4, 0, 0, true, -1},
        RecordCase{"second key decides", Card("d", {"Alpha", "b"}), Card("d", {"Alpha", "a"}), 1, 2, 1, 2, true, 1},
        RecordCase{"keys beyond the end ignored", Card("d", {"a", "z"}), Card("d", {"a", "a"}), 2, 1, 1, 1, true, 1},
        RecordCase{"end below start: start field only", Card("1", {"", "", "", "", "b"}),
                   Card("2", {"", "", "", "", "b"}), 1, 2, 5, 0, false, 0},
        RecordCase{"end below start decides on start", Card("1", {"", "", "", "", "a"}),
                   Card("0", {"", "", "", "", "b"}), 1, 2, 5, 0, true, -1},
        RecordCase{"lacking field is absent", {"d"}, Card("d", {"x"}), 1, 2, 0, 1, false, -1},
        RecordCase{"both lacking: equal", {"d"}, {"d"}, 1, 2, 0, 9, false, 0},
        RecordCase{"lacking equals empty", {"d"}, Card("d"), 9, 2, 0, 9, true, 1},
        RecordCase{"range up to field 255 ends", Card("d"), Card("d"), 1, 2, 250, 255, true, -1}),
    [](const ::testing::TestParamInfo<RecordCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so all else
        // becomes an underscore: "equal dates: serial", the second row, gives
        // "equal_dates__serial_1". The index keeps names apart should two descriptions come out
        // the same.
        std::string name;
        for (const char* c = p.param.what; *c != '\0'; ++c) {
            // The cast is needed because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name + "_" + std::to_string(p.index);
    });

// A lacking field compares as absent, so the order stays total for records of any
// length: checked for antisymmetry and transitivity over a small mixed set.
TEST_F(BookTest, RecordsLackingFieldsAreInAConsistentOrder) {
    const core::OrderingRule rule{.KeyStart = 0, .KeyEnd = 2};
    std::vector<std::vector<std::string>> shapes = {
        {}, {"a"}, {"a", ""}, {"a", "b"}, {"a", "b", "c"}, {"", "b"}, {"b"}, {"a", "", "c"}};
    std::vector<core::CardRecord> records(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) records[i].Fields = shapes[i];
    for (auto& a : records) {
        for (auto& b : records) {
            EXPECT_EQ(CompareRecords(a, b, rule), -CompareRecords(b, a, rule));
            for (auto& c : records) {
                if (CompareRecords(a, b, rule) <= 0 && CompareRecords(b, c, rule) <= 0) {
                    EXPECT_LE(CompareRecords(a, c, rule), 0);
                }
            }
        }
    }
}

// The list grows as first; then second, first; then earlier, second, first. The two records of the
// same date end up with the newer one in front.
TEST_F(BookTest, InsertionGoesBeforeEqualRecords) {
    core::CardCollection records;
    auto first = MakeRecord(Card("25/01/01", {"first"}));
    auto second = MakeRecord(Card("25/01/01", {"second"}));
    auto earlier = MakeRecord(Card("24/01/01"));
    ASSERT_TRUE(records.Insert(first));
    ASSERT_TRUE(records.Insert(second));
    ASSERT_TRUE(records.Insert(earlier));
    EXPECT_EQ(records.At(0).Field(0), "24/01/01");
    EXPECT_EQ(records.At(1).Field(1), "second");
    EXPECT_EQ(records.At(2).Field(1), "first");
}

TEST_F(BookTest, WithSerialNumbersEqualRecordsKeepTheOrderTheyWereMadeIn) {
    core::CardFile book = NewBook();
    book.SetSerialTieBreak(true);
    for (const char* name : {"one", "two", "three"}) {
        auto record = MakeRecord(Card("25/01/01", {name}));
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    // Re-inserting the first one keeps it first: its serial number is the lowest.
    auto taken = book.Records.Remove(0);
    ASSERT_EQ(book.Insert(taken), core::InsertResult::Inserted);
    std::vector<std::string> names;
    for (int i = 0; i < book.Records.Count(); ++i) names.push_back(book.Records.At(i).Field(1));
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(BookTest, ResortByPasswordOneOnly) {
    core::CardFile book = NewBook();
    book.SetSerialTieBreak(true);
    for (auto [date, password] : {std::pair{"1", "b"}, {"2", "C"}, {"3", "a"}, {"4", "B"}}) {
        auto record = MakeRecord(Card(date, {"", "", "", "", password}));
        book.Insert(record);
    }
    book.Resort(5, 0);
    EXPECT_EQ(book.Rule().KeyStart, 5);
    EXPECT_EQ(book.Rule().KeyEnd, 0);
    std::vector<std::string> dates;
    for (int i = 0; i < book.Records.Count(); ++i) dates.push_back(book.Records.At(i).Field(0));
    // "b" and "B" are equal on the text: the older record stays first.
    EXPECT_EQ(dates, (std::vector<std::string>{"3", "1", "4", "2"}));
}

// Resort must give exactly what taking out each record and inserting it again gives,
// also where records compare equal (serial numbers off) and for records that lack
// fields or their Date.
TEST_F(BookTest, ResortMatchesReinsertingOneAtATime) {
    std::mt19937 random(7);
    std::vector<std::vector<std::string>> cards;
    const char* values[] = {"", "a", "A", "b", "ab"};
    for (int i = 0; i < 300; ++i) {
        std::vector<std::string> fields;
        std::size_t length = random() % 12;
        for (std::size_t k = 0; k < length; ++k) fields.push_back(values[random() % 5]);
        if (!fields.empty() && random() % 4 != 0) fields[0] = values[1 + random() % 4];
        fields.push_back(std::to_string(i));  // tells the records apart
        cards.push_back(fields);
    }
    for (bool serials : {false, true}) {
        core::CardFile resorted = NewBook();
        core::CardFile expected = NewBook();
        resorted.SetSerialTieBreak(serials);
        expected.SetSerialTieBreak(serials);
        for (const auto& fields : cards) {
            // Both books hold the same records in the same (unsorted) order, as a file
            // read in a different key range leaves them.
            auto a = resorted.NewRecord();
            a->Fields = fields;
            auto b = MakeRecord(fields);
            b->SerialNumber = a->SerialNumber;
            resorted.Records.InsertAt(resorted.Records.Count(), a);
            expected.Records.InsertAt(expected.Records.Count(), b);
        }
        resorted.Resort(1, 3);
        expected.SetKeyRange(1, 3);
        core::CardCollection old(0, 5, expected.Rule());
        std::swap(old, expected.Records);
        while (old.Count() > 0) {
            auto record = old.Remove(0);
            expected.Insert(record);
        }
        EXPECT_EQ(booktest::FieldsOf(resorted.Records), booktest::FieldsOf(expected.Records))
            << "serial numbers " << serials;
    }
}

// A record and a collection are plain values: made, copied, compared, ordered and
// re-sorted with no part of the program state bound (code that reached for one would
// stop the test binary, naming it).
TEST(PlainOrdering, RecordsAndCollectionsNeedNoProgramState) {
    testing_support::UnboundParts<platform::StoredTypeRegistry, core::CoreState> none;
    ASSERT_EQ(platform::BoundPartIfAny<core::CoreState>(), nullptr);
    ASSERT_EQ(platform::BoundPartIfAny<platform::StoredTypeRegistry>(), nullptr);

    core::CardCollection records(0, 5, {.KeyStart = 1, .KeyEnd = 1});
    for (const char* name : {"b", "A", "c"}) {
        auto record = MakeRecord(Card("25/01/01", {name}));
        ASSERT_TRUE(records.Insert(record));
    }
    EXPECT_EQ(Column(records, 1), (Texts{"A", "b", "c"}));
    const core::CardRecord copy = records.At(1);
    EXPECT_EQ(CompareRecords(copy, records.At(1), records.Rule()), 0);
    EXPECT_EQ(CompareRecords(copy, records.At(0), records.Rule()), 1);

    core::CardFile book(true, false, 1);
    book.SetSerialTieBreak(true);
    for (auto [date, name] : {std::pair{"2", "x"}, {"1", "y"}, {"2", "w"}}) {
        std::unique_ptr<core::CardRecord> record = book.NewRecord();
        record->Fields = Card(date, {name});
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    // Equal dates keep the order the records were made in.
    EXPECT_EQ(Column(book.Records, 1), (Texts{"y", "x", "w"}));
    book.Resort(1, 0);
    EXPECT_EQ(Column(book.Records, 1), (Texts{"w", "x", "y"}));
    book.Resort(0, 0);
    EXPECT_EQ(Column(book.Records, 1), (Texts{"y", "x", "w"}));
}

// Two books in one process order each by its own rule: setting the key range or the
// letter case of one leaves the other as it was, and a collection made with a book's
// rule (the hidden records, a copy read to merge) orders as that book does.
TEST_F(BookTest, TwoBooksOrderEachByItsOwnRule) {
    core::CardFile byName(true, true, 1);
    core::CardFile byDate(true, false, 1);
    byName.SetKeyRange(1, 1);
    for (auto [date, name] : {std::pair{"3", "b"}, {"1", "B"}, {"2", "a"}}) {
        for (core::CardFile* book : {&byName, &byDate}) {
            auto record = MakeRecord(Card(date, {name}));
            ASSERT_EQ(book->Insert(record), core::InsertResult::Inserted);
        }
    }
    EXPECT_EQ(Column(byName.Records, 1), (Texts{"B", "a", "b"}));  // 'B' < 'a' when case counts
    EXPECT_EQ(Column(byDate.Records, 0), (Texts{"1", "2", "3"}));

    // "b" and "B" are equal here: the one inserted later goes first.
    byDate.Resort(1, 0);
    EXPECT_EQ(Column(byDate.Records, 0), (Texts{"2", "3", "1"}));
    EXPECT_EQ(Column(byName.Records, 1), (Texts{"B", "a", "b"}));
    EXPECT_EQ(byName.Rule().KeyStart, 1);
    EXPECT_TRUE(byName.Rule().CaseSensitive);
    EXPECT_FALSE(byDate.Rule().CaseSensitive);

    byName.SetKeyRange(0, 0);
    EXPECT_EQ(byDate.Rule().KeyStart, 1);
    core::CardCollection likeByDate(0, 5, byDate.Rule());
    for (const char* name : {"b", "a", "B"}) {
        auto record = MakeRecord(Card("1", {name}));
        ASSERT_TRUE(likeByDate.Insert(record));
    }
    EXPECT_EQ(Column(likeByDate, 1), (Texts{"a", "B", "b"}));
}

// The book's serial numbers run on across a Load: a record made before it orders
// before the records read, one made after them after them, whatever its keys.
TEST_F(BookTest, SerialNumbersRunOnAcrossALoad) {
    FileBuilder file;
    file.signature().records({Card("25/01/01", {"read first"}), Card("25/01/01", {"read second"})});
    WriteFileBytes(Path("DATA.dat"), file.bytes);
    core::CardFile book = NewBook();
    book.SetSerialTieBreak(true);
    // Two numbers taken before the Load: a counter started again by it would number
    // the records read 1 and 2.
    std::unique_ptr<core::CardRecord> earlier = book.NewRecord();
    std::unique_ptr<core::CardRecord> before = book.NewRecord();
    before->Fields = Card("25/01/01", {"made before"});
    ASSERT_EQ(book.Load().value, core::LoadResult::Loaded);
    std::unique_ptr<core::CardRecord> after = book.NewRecord();
    after->Fields = Card("25/01/01", {"made after"});
    ASSERT_EQ(book.Insert(after), core::InsertResult::Inserted);
    ASSERT_EQ(book.Insert(before), core::InsertResult::Inserted);
    EXPECT_EQ(Column(book.Records, 1), (Texts{"made before", "read first", "read second", "made after"}));
}

}  // namespace
