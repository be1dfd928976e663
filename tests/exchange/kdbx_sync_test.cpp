/*
 * Plans a sync between a book and a file from digests of their records, applies it to a book in
 * memory and compares the records that result. With a base, the state after the last sync, the
 * plan can tell an addition on one side from a removal on the other; without one, it can just add
 * what each side lacks. The tests also check whether the file differs from the merged book and so
 * needs writing.
 */
#include "exchange/kdbx_sync.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/card_file.h"
#include "exchange/kdbx_writer.h"

namespace {

using Fields = exchange::RecordFields;

// The destination is the second of the ten fields and the user name the fifth. The others are the
// same in each record, so these two decide whether two records are equal.
Fields Record(const std::string& destination, const std::string& user = "") {
    return {"24/01/31", destination, "", "", user, "", "", "", "", ""};
}

struct SyncCase {
    const char* name;
    std::vector<Fields> base;  // empty with threeWay false: the first sync
    std::vector<Fields> ours;
    std::vector<Fields> theirs;
    bool threeWay;
    std::vector<std::string> merged;  // the book's Locked Destination:User Name after the sync, sorted
    bool fileDiffers;
};

class KdbxSyncCases : public testing::TestWithParam<SyncCase> {};

TEST_P(KdbxSyncCases, BookAndFileAfterTheSync) {
    const SyncCase& c = GetParam();
    // All three lists are digested with the same secret, as digests made with different secrets
    // could not be compared.
    const exchange::SecureBytes secret(32, 4);
    const std::vector<core::RecordDigest> base = exchange::DigestsOfFields(c.base, secret);
    const exchange::KdbxSyncPlan plan =
        exchange::PlanKdbxSync(exchange::DigestsOfFields(c.ours, secret), exchange::DigestsOfFields(c.theirs, secret),
                               c.threeWay ? &base : nullptr);
    EXPECT_EQ(plan.threeWay, c.threeWay);
    EXPECT_EQ(plan.fileDiffers, c.fileDiffers);
    core::CardFile book(false, false, core::CardFieldCount);
    // The records are appended in the order of the digests the plan was made from, so that a
    // position in the plan and one in the book mean the same record.
    for (const Fields& fields : c.ours) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields.assign(fields.begin(), fields.end());
        book.Insert(record, book.Records.Count());
    }
    ASSERT_TRUE(exchange::ApplyKdbxSync(book, plan, c.theirs));
    std::vector<std::string> merged;
    for (const Fields& fields : exchange::FieldsOfRecords(book.Records)) {
        merged.push_back(fields[core::LockedDestinationField] + ":" + fields[core::UserNameField]);
    }
    // The order of the merged book is not part of what is tested.
    std::sort(merged.begin(), merged.end());
    EXPECT_EQ(merged, c.merged);
}

const std::vector<Fields> Base = {Record("A"), Record("B"), Record("C")};

// Takes the list by value, so the change is made to a copy and Base stays as it is for the other
// cases.
std::vector<Fields> With(std::vector<Fields> records, const std::function<void(std::vector<Fields>&)>& change) {
    change(records);
    return records;
}

// A changed record is one digest gone and a new one added. In ChangedOnBothSides the plain B is
// gone from both sides and each has a new record, so B:book and B:phone both stay, and the file
// differs because it lacks B:book. In RemovedInTheBookChangedInTheFile the new B:phone outlives
// the removal, and the result equals the file. The first sync has no base, so it yields the union
// A, B and C with B once, and the file differs because it lacks A.
INSTANTIATE_TEST_SUITE_P(
    Cases, KdbxSyncCases,
    testing::Values(
        SyncCase{"Unchanged", Base, Base, Base, true, {"A:", "B:", "C:"}, false},
        SyncCase{"AddedInTheFile", Base, Base, With(Base, [](auto& r) { r.push_back(Record("D")); }), true,
                 {"A:", "B:", "C:", "D:"}, false},
        SyncCase{"AddedInTheBook", Base, With(Base, [](auto& r) { r.push_back(Record("D")); }), Base, true,
                 {"A:", "B:", "C:", "D:"}, true},
        SyncCase{"RemovedInTheFile", Base, Base, With(Base, [](auto& r) { r.erase(r.begin()); }), true,
                 {"B:", "C:"}, false},
        SyncCase{"RemovedInTheBook", Base, With(Base, [](auto& r) { r.erase(r.begin()); }), Base, true,
                 {"B:", "C:"}, true},
        SyncCase{"ChangedInTheFile", Base, Base, With(Base, [](auto& r) { r[1] = Record("B", "phone"); }), true,
                 {"A:", "B:phone", "C:"}, false},
        SyncCase{"ChangedInTheBook", Base, With(Base, [](auto& r) { r[1] = Record("B", "book"); }), Base, true,
                 {"A:", "B:book", "C:"}, true},
        SyncCase{"ChangedOnBothSides", Base, With(Base, [](auto& r) { r[1] = Record("B", "book"); }),
                 With(Base, [](auto& r) { r[1] = Record("B", "phone"); }), true, {"A:", "B:book", "B:phone", "C:"},
                 true},
        SyncCase{"TheSameChangeOnBothSides", Base, With(Base, [](auto& r) { r[1] = Record("B", "same"); }),
                 With(Base, [](auto& r) { r[1] = Record("B", "same"); }), true, {"A:", "B:same", "C:"}, false},
        SyncCase{"RemovedInTheBookChangedInTheFile", Base, With(Base, [](auto& r) { r.erase(r.begin() + 1); }),
                 With(Base, [](auto& r) { r[1] = Record("B", "phone"); }), true, {"A:", "B:phone", "C:"}, false},
        SyncCase{"FirstSyncAddsWhatEachLacks", {}, {Record("A"), Record("B")}, {Record("B"), Record("C")}, false,
                 {"A:", "B:", "C:"}, true}),
    [](const testing::TestParamInfo<SyncCase>& param) { return std::string(param.param.name); });

}  // namespace
