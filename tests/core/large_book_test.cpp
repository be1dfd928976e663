// The fast paths of the record collection held against the rule written out
// straightforwardly, over large generated books: every record, every field, the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/card_file.h"
#include "core/ordering.h"
#include "tests/support/generated_book.h"

namespace {

using testing_support::GeneratedRecords;

// The compare rule byte by byte, the end of a text counting as a zero byte.
int ReferenceCompareTexts(std::string_view a, std::string_view b, bool caseSensitive) {
    // Settled before the loop because an empty text sorts even before one that starts with a zero
    // byte, which the loop would call equal: "" against "\0b" gives -1 here.
    if (a.empty()) return b.empty() ? 0 : -1;
    if (b.empty()) return 1;
    // Folds to upper case, 'a' (0x61) to 'A' (0x41), and the direction matters: '[' (0x5B) then
    // sorts after every letter, where folding to lower case would put it before them. Bytes
    // outside a to z stay as they are.
    auto fold = [caseSensitive](unsigned char c) {
        return !caseSensitive && c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    };
    // Needs no bound: past its end a text yields zero, so both bytes are zero at the latest one
    // step beyond the longer text. "abc" against "abcd" stops at i = 3 with 0 against 'd' and
    // gives -1.
    for (std::size_t i = 0;; ++i) {
        unsigned char ca = i < a.size() ? fold(static_cast<unsigned char>(a[i])) : 0;
        unsigned char cb = i < b.size() ? fold(static_cast<unsigned char>(b[i])) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        // The bytes are equal here, so a zero ends both texts and what follows a zero byte is not
        // compared: "a\0b" equals "a".
        if (ca == 0) return 0;
    }
}

// The start field is compared before the range is checked, so a KeyEnd below KeyStart still orders
// by one field: 9 to 0 compares field 9 alone. The counter is an int because a range may end at
// 255, which an 8-bit counter could never pass.
int ReferenceCompareRecords(const core::CardRecord& a, const core::CardRecord& b, const core::OrderingRule& rule) {
    int i = rule.KeyStart;
    do {
        int r = ReferenceCompareTexts(a.Field(i), b.Field(i), rule.CaseSensitive);
        if (r != 0) return r;
        ++i;
    } while (i <= rule.KeyEnd);
    // Records equal on the whole key range stay equal unless the rule lets serial numbers decide;
    // 3 against 7 then gives -1.
    if (!rule.SerialTieBreak || a.SerialNumber == b.SerialNumber) return 0;
    return a.SerialNumber < b.SerialNumber ? -1 : 1;
}

// Before the first record that does not compare lower.
void ReferenceInsert(std::vector<const core::CardRecord*>& order, const core::CardRecord* record,
                     const core::OrderingRule& rule) {
    // The binary search needs `order` to be sorted by the same rule already. Among equal records
    // the last one inserted comes first: x, then an equal y, ends as y, x.
    auto place = std::partition_point(order.begin(), order.end(), [&](const core::CardRecord* existing) {
        return ReferenceCompareRecords(*existing, *record, rule) < 0;
    });
    order.insert(place, record);
}

// Gives addresses, not copies, so that comparing two orders also tells whether they hold the very
// same record objects.
std::vector<const core::CardRecord*> Order(const core::CardCollection& records) {
    std::vector<const core::CardRecord*> order;
    for (int i = 0; i < records.Count(); ++i) order.push_back(&records.At(i));
    return order;
}

// Serial number and fields of each record, in order.
using Contents = std::vector<std::pair<int32_t, std::vector<std::string>>>;

// Copies the values out, for comparing two books whose records are separate objects with different
// addresses.
Contents ContentsOf(const std::vector<const core::CardRecord*>& order) {
    Contents contents;
    for (const core::CardRecord* record : order) contents.emplace_back(record->SerialNumber, record->Fields);
    return contents;
}

struct OrderCase {
    uint8_t keyStart, keyEnd;
    bool caseSensitive, serialTieBreak;
};

// int{} makes the key fields print as numbers; a stream would write a uint8_t as a character.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << "fields " << int{c.keyStart} << " to " << int{c.keyEnd} << (c.caseSensitive ? ", case sensitive" : "")
        << (c.serialTieBreak ? ", by serial" : "");
}

// A book ordered by `rule`, as a book that read it from its file.
core::CardFile BookOrderedBy(const core::OrderingRule& rule) {
    core::CardFile book(true, rule.CaseSensitive, 1);
    book.SetKeyRange(rule.KeyStart, rule.KeyEnd);
    book.SetSerialTieBreak(rule.SerialTieBreak);
    return book;
}

class LargeBookOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    core::OrderingRule rule() const {
        return {.KeyStart = GetParam().keyStart, .KeyEnd = GetParam().keyEnd,
                .CaseSensitive = GetParam().caseSensitive, .SerialTieBreak = GetParam().serialTieBreak};
    }
};

// Each of the 400 texts meets all 400, itself included, so the 160000 comparisons cover both
// directions and equality. Only CaseSensitive matters here, so cases differing in key range alone
// repeat the same check.
TEST_P(LargeBookOrder, CompareTextsFollowsTheRuleByteByByte) {
    std::mt19937 random(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) texts.push_back(testing_support::GeneratedText(random));
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            ASSERT_EQ(core::CompareTexts(a, b, rule().CaseSensitive), ReferenceCompareTexts(a, b, rule().CaseSensitive))
                << '"' << a << "\" vs \"" << b << '"';
        }
    }
}

TEST_P(LargeBookOrder, ResortGivesTheOrderOfInsertingEachRecordInTurn) {
    // The key range comes with the Resort.
    core::CardFile book =
        BookOrderedBy({.CaseSensitive = rule().CaseSensitive, .SerialTieBreak = rule().SerialTieBreak});
    std::vector<const core::CardRecord*> expected;
    std::map<int32_t, std::vector<std::string>> before;
    for (auto& record : GeneratedRecords(6000, 3)) {
        before[record->SerialNumber] = record->Fields;
        // A record the book does not accept is left out of the expected order, so Resort has to
        // drop it although it is appended below. Fields and address are noted before InsertAt is
        // handed the pointer.
        if (core::CardFile::Accepts(record.get())) ReferenceInsert(expected, record.get(), rule());
        book.Records.InsertAt(book.Records.Count(), record);
    }
    book.Resort(GetParam().keyStart, GetParam().keyEnd);
    // Compares addresses, so Resort must rearrange the record objects themselves. This has to stop
    // the test on a mismatch: the next line follows the pointers in `expected`, and a record the
    // book no longer holds may be gone.
    ASSERT_EQ(Order(book.Records), expected);
    for (const core::CardRecord* record : expected) EXPECT_EQ(record->Fields, before[record->SerialNumber]);
}

// A batch into a book holding `inBook` records: the book's own insertion of them all
// against inserting them one at a time.
void ExpectInsertAllAsOneByOne(int inBook, int batch, bool batchInOrder, bool bookInOrder,
                               const core::OrderingRule& rule) {
    // The same seed gives both books equal records in separate objects. They are appended in
    // generated order, and only the Resort sorts them; without it both books start equally
    // unsorted.
    auto fill = [&](core::CardFile& book) {
        for (auto& record : GeneratedRecords(inBook, 5)) book.Records.InsertAt(book.Records.Count(), record);
        if (bookInOrder) book.Resort(rule.KeyStart, rule.KeyEnd);
    };
    // Makes a new batch on each call, because insertion takes records out of the pointers it is
    // given and each book needs its own.
    auto records = [&] {
        std::vector<std::unique_ptr<core::CardRecord>> made = GeneratedRecords(batch, 6);
        // Numbers the batch apart from the low numbers, 5 becoming 100005, which matters where
        // serial numbers break ties.
        for (auto& record : made) record->SerialNumber += 100000;
        if (batchInOrder) {
            // Uses the reference compare so that the input does not depend on the code being
            // tested. The sort is stable: equal records keep their generated order, and without
            // the serial tie-break inserting them in turn reverses them.
            std::stable_sort(made.begin(), made.end(),
                             [&](const auto& a, const auto& b) { return ReferenceCompareRecords(*a, *b, rule) < 0; });
        }
        return made;
    };
    core::CardFile fast = BookOrderedBy(rule);
    core::CardFile oneByOne = BookOrderedBy(rule);
    fill(fast);
    fill(oneByOne);
    std::vector<std::unique_ptr<core::CardRecord>> fastBatch = records();
    std::vector<std::unique_ptr<core::CardRecord>> slowBatch = records();

    const std::size_t handled = fast.InsertAll(fastBatch);
    std::size_t expectedHandled = 0;
    // Counts every record up to the first that finds the book full, including one refused for
    // another reason. With room for 700 of a batch of 2000 and no refusals, the count is 700.
    while (expectedHandled < slowBatch.size() &&
           oneByOne.Insert(slowBatch[expectedHandled]) != core::InsertResult::BookFull) {
        ++expectedHandled;
    }
    ASSERT_EQ(handled, expectedHandled);
    EXPECT_EQ(ContentsOf(Order(fast.Records)), ContentsOf(Order(oneByOne.Records)));
    for (std::size_t i = 0; i < fastBatch.size(); ++i) {
        // Both ways must leave the same pointers empty. Checking this first also keeps the lines
        // below from following a null pointer in `slowBatch`.
        ASSERT_EQ(fastBatch[i] == nullptr, slowBatch[i] == nullptr) << i;
        if (fastBatch[i]) {
            EXPECT_EQ(fastBatch[i]->Fields, slowBatch[i]->Fields) << i;
        }
    }
}

// An end below the start, as in 1 to 0 or 11 to 0, orders by the start field alone; 3 to 5 and 2
// to 4 go through several fields.
INSTANTIATE_TEST_SUITE_P(KeyRanges, LargeBookOrder,
                         ::testing::Values(OrderCase{0, 0, false, true}, OrderCase{0, 0, false, false},
                                           OrderCase{1, 0, false, true}, OrderCase{1, 0, true, false},
                                           OrderCase{2, 0, false, false}, OrderCase{3, 5, false, true},
                                           OrderCase{2, 4, true, false}, OrderCase{9, 0, false, true},
                                           OrderCase{11, 0, false, false}),
                         [](const ::testing::TestParamInfo<OrderCase>& p) {
                             // Test names must be unique and free of spaces, so this cannot reuse
                             // the PrintTo text. The case {1, 0, true, false} becomes
                             // Fields1To0CaseSensitiveReinserted.
                             return "Fields" + std::to_string(p.param.keyStart) + "To" + std::to_string(p.param.keyEnd) +
                                    (p.param.caseSensitive ? "CaseSensitive" : "") +
                                    (p.param.serialTieBreak ? "BySerial" : "Reinserted");
                         });

struct BatchCase {
    const char* name;
    int inBook, batch;
    bool batchInOrder, bookInOrder, serialTieBreak;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class LargeBookBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(LargeBookBatch, InsertAllPlacesABatchAsInsertingEachInTurn) {
    const BatchCase& b = GetParam();
    // Key range and letter case keep the defaults of OrderingRule; the cases vary the sizes, the
    // starting orders and the tie-break.
    ExpectInsertAllAsOneByOne(b.inBook, b.batch, b.batchInOrder, b.bookInOrder, {.SerialTieBreak = b.serialTieBreak});
}

constexpr int Full = core::CardCollection::MaxCount;

INSTANTIATE_TEST_SUITE_P(Batches, LargeBookBatch,
                         ::testing::Values(BatchCase{"BothInOrder", 3000, 3000, true, true, true},
                                           BatchCase{"EqualDatesReversed", 3000, 3000, true, true, false},
                                           BatchCase{"BatchInNoOrder", 3000, 3000, false, true, false},
                                           BatchCase{"BookInNoOrder", 3000, 3000, true, false, true},
                                           BatchCase{"IntoAnEmptyBook", 0, 2000, true, true, false},
                                           BatchCase{"TheBookFillsUp", Full - 700, 2000, true, true, true},
                                           BatchCase{"IntoAFullBook", Full, 50, true, true, true}),
                         [](const ::testing::TestParamInfo<BatchCase>& p) { return std::string(p.param.name); });

}  // namespace
