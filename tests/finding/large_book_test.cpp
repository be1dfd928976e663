// The filters and the search held against the same steps written out straightforwardly,
// over large generated books: every record, every field, the order.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/card_file.h"
#include "core/ordering.h"
#include "entry_aids/pick_list.h"
#include "finding/filters.h"
#include "finding/search.h"
#include "platform/message_box.h"
#include "tests/support/generated_book.h"

namespace {

using testing_support::GeneratedRecords;

using Contents = std::vector<std::pair<int32_t, std::vector<std::string>>>;

// Copies serial numbers and fields in collection order. The two books own separate record objects,
// so they can be compared only by value, and one comparison then covers identity, contents and
// order.
Contents ContentsOf(const core::CardCollection& records) {
    Contents contents;
    for (int i = 0; i < records.Count(); ++i) contents.emplace_back(records.At(i).SerialNumber, records.At(i).Fields);
    return contents;
}

// Returning the hidden records one at a time, then hiding failing records one at a time.
void ReferenceRestore(core::CardFile& book, core::CardCollection& hidden) {
    // Empties hidden before anything is inserted, so that afterwards it holds only the records
    // that did not fit.
    std::vector<std::unique_ptr<core::CardRecord>> waiting = hidden.TakeAll();
    // The loop stops only at BookFull. A record refused for another reason is passed over and
    // destroyed together with the vector.
    std::size_t next = 0;
    while (next < waiting.size() && book.Insert(waiting[next]) != core::InsertResult::BookFull) ++next;
    // Starts with the record that met the full book, which still has to be in its pointer, and
    // appends so that the waiting records keep their order.
    for (; next < waiting.size(); ++next) hidden.InsertAt(hidden.Count(), waiting[next]);
}

// Returns everything first, so that records hidden earlier are judged again along with the visible
// ones.
void ReferenceApply(core::CardFile& book, core::CardCollection& hidden) {
    ReferenceRestore(book, hidden);
    int index = 0;
    while (index < book.Records.Count()) {
        // When the hidden collection is full, a failing record stays visible, since there is
        // nowhere to put it.
        if (finding::RecordPassesFilters(book.Records.At(index)) || hidden.Full()) {
            ++index;
            continue;
        }
        // The index is not advanced here: after the removal the next record has moved into this
        // place and must be judged too.
        std::unique_ptr<core::CardRecord> record = book.Records.Remove(index);
        hidden.Insert(record);
    }
}

// Runs each step on two equal books: fast through the functions under test, reference through the
// plain loops above. The hidden collection inside finding belongs to fast alone, and
// referenceHidden is its counterpart. Both sides judge with RecordPassesFilters, so what is
// compared is the moving and ordering of records, not the judgement.
class LargeBookFinding : public ::testing::Test {
protected:
    void SetUp() override {
        fast.SetSerialTieBreak(true);
        reference.SetSerialTieBreak(true);
        // Every other common text and "Unknown" selected; generated texts never are.
        for (int number : {1, 2}) {
            entry_aids::PickListNumber(number).selectedItems = {"Unknown", "Bank", "BANK", "shop list", " ", "\x80",
                                                               "www.example.com/a"};
        }
    }

    // The same records in both books, in the book's order unless `inOrder` is false.
    void Fill(int count, bool inOrder) {
        for (core::CardFile* book : {&fast, &reference}) {
            // The generator runs once per book with the same seed, because each book must own its
            // records. Appending by index leaves them in generated order until Resort.
            for (auto& record : GeneratedRecords(count, 21)) book->Records.InsertAt(book->Records.Count(), record);
            if (inOrder) book->Resort(0, 0);
        }
    }
    // New records while the filter is in force, the same in both books.
    void AddToBoth(int count, unsigned seed) {
        for (core::CardFile* book : {&fast, &reference}) {
            std::vector<std::unique_ptr<core::CardRecord>> records = GeneratedRecords(count, seed);
            for (auto& record : records) record->SerialNumber += 50000;
            // InsertAll receives the whole batch sorted by the book's current rule. The stable
            // sort leaves records that compare equal in generated order, the same for both books.
            std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) {
                return core::CompareRecords(*a, *b, book->Rule()) < 0;
            });
            book->InsertAll(records);
        }
    }
    void ExpectSame(const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(fast.Records.Count(), reference.Records.Count());
        EXPECT_EQ(ContentsOf(fast.Records), ContentsOf(reference.Records));
        // Must stop the function on a mismatch, because the next comparison dereferences both
        // hidden collections.
        ASSERT_EQ(finding::HasHiddenRecords(), referenceHidden != nullptr);
        if (referenceHidden) {
            EXPECT_EQ(ContentsOf(*finding::HiddenRecords()), ContentsOf(*referenceHidden));
        }
    }
    void Apply() {
        finding::ApplyFilters(fast);
        // Created only when absent, since an existing collection may hold records that are still
        // hidden and must be returned first.
        if (!referenceHidden) referenceHidden = std::make_unique<core::CardCollection>(1, 1);
        // The hidden records order like the book.
        referenceHidden->SetRule(reference.Rule());
        ReferenceApply(reference, *referenceHidden);
    }
    void Restore() {
        finding::RestoreHiddenRecords(fast);
        if (!referenceHidden) return;
        ReferenceRestore(reference, *referenceHidden);
        // A null pointer stands for no filter in force, matching HasHiddenRecords. Records that
        // found no room keep the collection alive.
        if (referenceHidden->Count() == 0) referenceHidden.reset();
    }

    core::CardFile fast{true, false, 1};
    core::CardFile reference{true, false, 1};
    std::unique_ptr<core::CardCollection> referenceHidden;
    platform::ScopedMessagePresenter presenter_{[](const platform::Message&) { return platform::MessageResult::Ok; }};
};

class LargeBookFilters : public LargeBookFinding, public ::testing::WithParamInterface<bool> {};

TEST_P(LargeBookFilters, HideAndReturnRecordsAsOneAtATime) {
    // With false the book is in no order, so a returned record has no single correct place. The
    // fast way must still choose the same one as inserting record by record.
    Fill(4000, GetParam());
    Apply();
    ExpectSame("applied");
    AddToBoth(500, 22);
    // The hidden records are now out of the book's new order.
    fast.Resort(2, 0);
    reference.Resort(2, 0);
    Apply();
    ExpectSame("applied again after a re-sort");
    Restore();
    ExpectSame("restored");
}

INSTANTIATE_TEST_SUITE_P(BookOrder, LargeBookFilters, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "InOrder" : "InNoOrder"; });

TEST_F(LargeBookFinding, RecordsReturnedToAFullBookStopWhereOneAtATimeStops) {
    Fill(4000, true);
    Apply();
    ASSERT_GT(finding::HiddenRecords()->Count(), 1000);
    AddToBoth(core::CardCollection::MaxCount, 23);
    ASSERT_TRUE(fast.Records.Full());
    // Opens two places, one at each end, while the hidden records number over a thousand.
    // Restoring must therefore stop partway, and both books must stop at the same record.
    fast.Records.Free(0);
    fast.Records.Free(fast.Records.Count() - 1);
    reference.Records.Free(0);
    reference.Records.Free(reference.Records.Count() - 1);
    Restore();
    ExpectSame("restored into a nearly full book");
    ASSERT_TRUE(finding::HasHiddenRecords());
}

// The search as first written: copies of the texts folded, searched from the position.
bool ReferenceFindText(const core::CardFile& book, const std::string& text, int from, int to, int& record,
                       int& field, int& position) {
    // Works on its own copy and changes only a to z, so bytes of accented letters stay as they
    // are.
    auto folded = [](std::string s) {
        for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        return s;
    };
    const int count = book.Records.Count();
    if (record < 0 || record >= count || text.empty() || to < 0 || position < 0) return false;
    std::size_t widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, book.Records.At(i).Fields.size());
    // Limits the range by the widest record of the book, not the first one: with ten fields, 32767
    // becomes 9.
    to = std::min(to, static_cast<int>(widest) - 1);
    // This change reaches the caller even if nothing is found, whereas record and position are
    // written only on a hit. The position is kept although the field moved.
    if (field < from || field > to) field = from;
    int i = record, f = field, p = position;
    while (i < count) {
        const core::CardRecord& r = book.Records.At(i);
        // A record that lacks this field lacks the later ones too, so the search goes straight to
        // the next record.
        if (!r.HasField(f)) {
            p = 0;
            f = from;
            ++i;
            continue;
        }
        const std::string& s = r.Field(f);
        // Guards substr, which throws when the start lies beyond the end. A start exactly at the
        // end is allowed and yields an empty text.
        if (!s.empty() && static_cast<std::size_t>(p) <= s.size()) {
            const std::size_t at = folded(s.substr(static_cast<std::size_t>(p))).find(folded(text));
            if (at != std::string::npos) {
                record = i;
                // The find ran on the part after p, so p is added back: in "aaa" from 1, "aa" is
                // found at 0 and reported as 1.
                position = p + static_cast<int>(at);
                field = f;
                return true;
            }
        }
        p = 0;
        if (++f > to) {
            f = from;
            ++i;
        }
    }
    return false;
}

TEST_F(LargeBookFinding, SearchFindsWhatTheFoldedCopiesFind) {
    Fill(3000, true);
    std::mt19937 random(31);
    struct Range {
        int from, to;
    };
    for (int query = 0; query < 150; ++query) {
        const int count = reference.Records.Count();
        const core::CardRecord& source = reference.Records.At(static_cast<int>(random() % static_cast<unsigned>(count)));
        std::string text = source.Field(static_cast<int>(random() % 10));
        // Cuts a piece of one to six bytes from anywhere in the text, possibly through the middle
        // of a multibyte character, since the search compares bytes.
        if (text.size() > 1) text = text.substr(random() % text.size(), 1 + random() % 6);
        for (char& c : text) {
            if (random() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (random() % 5 == 0) text += "#";
        if (text.empty()) text = "e";
        for (Range range : {Range{0, 32767}, Range{1, 1}, Range{9, 9}, Range{2, 5}}) {
            // The field runs from -1 to 10, so it can fall outside the range on either side. The
            // position, 0 to 7, can lie past the end of a short field.
            int record = static_cast<int>(random() % static_cast<unsigned>(count)), field = static_cast<int>(random() % 12) - 1;
            int position = static_cast<int>(random() % 8);
            // Both searches write into their arguments, so each needs its own copy of the start.
            // The results are compared after a miss as well.
            int expectedRecord = record, expectedField = field, expectedPosition = position;
            const bool found = finding::FindText(fast, text, range.from, range.to, record, field, position);
            const bool expected = ReferenceFindText(reference, text, range.from, range.to, expectedRecord,
                                                    expectedField, expectedPosition);
            ASSERT_EQ(found, expected) << '"' << text << '"';
            EXPECT_EQ(record, expectedRecord) << '"' << text << '"';
            EXPECT_EQ(field, expectedField) << '"' << text << '"';
            EXPECT_EQ(position, expectedPosition) << '"' << text << '"';
        }
    }
}

}  // namespace
