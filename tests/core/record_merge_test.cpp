// The record-by-record merge of two copies of a book.
#include "core/record_merge.h"

#include "core/book_fingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Each record is a Date and one name; the merge sees only their digests.
std::vector<core::RecordDigest> Digests(const core::DigestKey& key, const Names& names) {
    std::vector<core::RecordDigest> digests;
    for (const std::string& name : names) {
        // The date is the same for every record, so two digests under one key are meant to match
        // just when the names do. Digest i belongs to name i, which lets the plan's positions be
        // used on the name lists.
        const std::vector<std::string> fields{"25/01/01", name};
        digests.push_back(key.digest(fields));
    }
    return digests;
}

// Ours after the plan: ours without what goes out, with what comes in; sorted.
Names Apply(const core::MergePlan& plan, const Names& ours, const Names& theirs) {
    Names result;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // goOut holds positions in ours, not names, so one of two equal records can go while the
        // other stays. The binary search needs them in ascending order.
        if (!std::binary_search(plan.goOut.begin(), plan.goOut.end(), i)) result.push_back(ours[i]);
    }
    // comeIn holds positions in theirs; at() throws on one out of range instead of reading past
    // the end.
    for (std::size_t i : plan.comeIn) result.push_back(theirs.at(i));
    // Sorting takes the order out of the comparison but keeps duplicates, so the number of equal
    // records still counts.
    std::sort(result.begin(), result.end());
    return result;
}

// The merged names must be listed in ascending order, since Apply sorts its result. The text in
// what becomes the test's name, so it must be unique and hold only letters, digits and spaces.
struct ThreeWayCase {
    const char* what;
    Names base, ours, theirs, merged;
};

class ThreeWayMerge : public testing::TestWithParam<ThreeWayCase> {};

TEST_P(ThreeWayMerge, KeepsEveryChangeOfEitherSide) {
    const ThreeWayCase& c = GetParam();
    // One key serves all the lists, because digests made under different keys do not match even
    // for equal records.
    core::DigestKey key;
    const core::MergePlan plan =
        core::MergeThreeWay(Digests(key, c.base), Digests(key, c.ours), Digests(key, c.theirs));
    EXPECT_EQ(Apply(plan, c.ours, c.theirs), c.merged);
    // Merging the other way round gives the same book.
    const core::MergePlan back =
        core::MergeThreeWay(Digests(key, c.base), Digests(key, c.theirs), Digests(key, c.ours));
    EXPECT_EQ(Apply(back, c.theirs, c.ours), c.merged);
}

// A changed record counts as one removed and one added. With base a, b, ours a, b1 and theirs a,
// b2, the old b is gone from both and b1 and b2 both stay. Equal records go by number: when both
// sides cut three a's to two, that is one removal, and two remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayMerge,
    testing::Values(
        ThreeWayCase{"nothing changed", {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
        ThreeWayCase{"they added", {"a"}, {"a"}, {"a", "n"}, {"a", "n"}},
        ThreeWayCase{"we added", {"a"}, {"a", "n"}, {"a"}, {"a", "n"}},
        ThreeWayCase{"both added different records", {"a"}, {"a", "m"}, {"a", "n"}, {"a", "m", "n"}},
        ThreeWayCase{"both added the same record", {"a"}, {"a", "n"}, {"a", "n"}, {"a", "n"}},
        ThreeWayCase{"they removed", {"a", "b"}, {"a", "b"}, {"a"}, {"a"}},
        ThreeWayCase{"we removed", {"a", "b"}, {"a"}, {"a", "b"}, {"a"}},
        ThreeWayCase{"both removed the same record", {"a", "b"}, {"a"}, {"a"}, {"a"}},
        ThreeWayCase{"they changed", {"a", "b"}, {"a", "b"}, {"a", "b2"}, {"a", "b2"}},
        ThreeWayCase{"we changed", {"a", "b"}, {"a", "b1"}, {"a", "b"}, {"a", "b1"}},
        ThreeWayCase{"both changed the same record", {"a", "b"}, {"a", "b1"}, {"a", "b2"}, {"a", "b1", "b2"}},
        ThreeWayCase{"the same change on both", {"a", "b"}, {"a", "b1"}, {"a", "b1"}, {"a", "b1"}},
        ThreeWayCase{"they removed what we changed", {"a", "b"}, {"a", "b1"}, {"a"}, {"a", "b1"}},
        ThreeWayCase{"we removed what they changed", {"a", "b"}, {"a"}, {"a", "b2"}, {"a", "b2"}},
        ThreeWayCase{"they removed one of two equal records", {"a", "a"}, {"a", "a"}, {"a"}, {"a"}},
        ThreeWayCase{"both removed one of three equal records", {"a", "a", "a"}, {"a", "a"}, {"a", "a"},
                     {"a", "a"}},
        ThreeWayCase{"they removed everything", {"a", "b"}, {"a", "b"}, {}, {}},
        ThreeWayCase{"an empty base", {}, {"a"}, {"b"}, {"a", "b"}},
        ThreeWayCase{"base records gone from both", {"x", "y"}, {"a"}, {"b"}, {"a", "b"}}),
    [](const testing::TestParamInfo<ThreeWayCase>& param) {
        // GoogleTest takes only letters, digits and underscores in a parameterized test's name.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(TwoWayMerge, AddsWhatOursLacksAndRemovesNothing) {
    core::DigestKey key;
    const Names ours{"a", "b", "c"};
    const Names theirs{"b", "d", "d", "a"};
    const core::MergePlan plan = core::MergeAdditions(Digests(key, ours), Digests(key, theirs));
    EXPECT_TRUE(plan.goOut.empty());
    // Ours has b and a already but no d, so both d's come in, from positions 1 and 2. The c that
    // theirs lacks stays.
    EXPECT_EQ(plan.comeIn, (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(core::MergeAdditions(Digests(key, theirs), Digests(key, theirs)).empty());
}

TEST(RecordDigest, IsTheWholeContentAndNothingElse) {
    core::DigestKey key, other;
    const std::vector<std::string> record{"25/01/01", "ab", "c"};
    // Empty fields at the end do not change the digest, so a short field list equals its padded
    // form.
    EXPECT_EQ(key.digest(record), key.digest(std::vector<std::string>{"25/01/01", "ab", "c", "", ""}));
    // The borders between fields count: both records join to the same text, "abc" after the date.
    EXPECT_NE(key.digest(record), key.digest(std::vector<std::string>{"25/01/01", "a", "bc"}));
    EXPECT_NE(key.digest(record), key.digest(std::vector<std::string>{"25/01/01", "ab", "c", "", "x"}));
    // Another run's key digests the same record otherwise.
    EXPECT_NE(key.digest(record), other.digest(record));
    core::CardRecord card;
    card.Fields = record;
    // The serial number stays out of the digest.
    card.SerialNumber = 7;
    EXPECT_EQ(key.digest(card), key.digest(record));
    // A field longer than any buffer is taken whole.
    const std::string longText(2000, 'x');
    EXPECT_NE(key.digest(std::vector<std::string>{"d", longText}),
              key.digest(std::vector<std::string>{"d", longText + "y"}));
}

}  // namespace

namespace {

// The fingerprint that tells a save with nothing to write: every difference a file
// would show counts, across pieces hashed on different threads.
TEST(BookFingerprint, EveryDifferenceTheFileWouldShowCounts) {
    std::vector<core::CardRecord> records(10000);
    for (std::size_t i = 0; i < records.size(); ++i) records[i].Fields = {"25/01/01", "site " + std::to_string(i), "ab", "c"};
    // The pointers are gathered afresh on each call, because the changes below shrink, swap and
    // reassign the records.
    auto print = [&](uint64_t seed) {
        std::vector<const core::CardRecord*> all;
        for (const core::CardRecord& record : records) all.push_back(&record);
        return core::Fingerprint(all, seed);
    };
    const uint64_t seed = core::NewFingerprintSeed();
    const uint64_t original = print(seed);
    EXPECT_EQ(print(seed), original);
    EXPECT_NE(print(seed + 1), original);
    // In order: the last name turns from "site 9999" to "site 9998"; a field border moves while
    // the joined text stays "abc"; an empty field is added at the end, which counts here though
    // not in a record's digest; two neighbours swap; the last record goes.
    const std::vector<std::function<void()>> changes = {
        [&] { records[9999].Fields[1].back() ^= 1; },
        [&] { records[0].Fields[2] = "a", records[0].Fields[3] = "bc"; },
        [&] { records[5000].Fields.emplace_back(); },
        [&] { std::swap(records[4095], records[4096]); },
        [&] { records.pop_back(); },
    };
    for (std::size_t k = 0; k < changes.size(); ++k) {
        const std::vector<core::CardRecord> kept = records;
        changes[k]();
        EXPECT_NE(print(seed), original) << k;
        records = kept;
        // The restored records must give the first print again, so each change is tried alone
        // against the same book.
        EXPECT_EQ(print(seed), original) << k;
    }
}

}  // namespace
