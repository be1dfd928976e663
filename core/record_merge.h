#pragma once
// Merging two copies of a book record by record. A record's identity is its whole
// content, so a changed record is one removed and another added, and each copy is a
// multiset of records. The merge needs no texts: keyed digests of the records (under
// a key that lives only as long as the run) are all it reads, and all a program keeps
// of the version both copies started from.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/card_record.h"

namespace core {

using RecordDigest = std::array<uint8_t, 16>;

// The key records are digested under: random, made once per run, wiped at the end.
class DigestKey {
public:
    DigestKey();
    ~DigestKey();
    DigestKey(const DigestKey&) = default;
    DigestKey& operator=(const DigestKey&) = default;

    // The keyed digest (SipHash-2-4, 128 bits) of the record's fields. Trailing empty fields do not
    // count: a record padded to the book's field count is the same record.
    RecordDigest digest(const CardRecord& record) const;
    // The digest of a list of texts as if they were a record's fields.
    RecordDigest digest(std::span<const std::string> fields) const;

private:
    std::array<uint8_t, 16> key_{};  // crypto_shorthash_siphashx24_KEYBYTES
};

// `count` digests, the i-th made by `digestOf(i)`; a large copy is digested on a few
// threads at once, so `digestOf` must be safe to call from several.
std::vector<RecordDigest> DigestEach(std::size_t count, const std::function<RecordDigest(std::size_t)>& digestOf);

// A copy's records as digests, in the copy's order.
template <class Records>
std::vector<RecordDigest> DigestsOf(const Records& records, const DigestKey& key) {
    return DigestEach(static_cast<std::size_t>(records.Count()),
                      [&](std::size_t i) { return key.digest(records.At(static_cast<int>(i))); });
}

// What a merge does to our copy: the records of theirs that come in and ours that go
// out, each by its index in its own copy, in ascending order.
struct MergePlan {
    std::vector<std::size_t> comeIn;
    std::vector<std::size_t> goOut;
    bool empty() const { return comeIn.empty() && goOut.empty(); }
};

// Three-way, with `base` the version both copies started from (any order). For each
// record the copy that changed its count from the base wins; when both did, the
// larger count stays, so that nothing either side made is lost: records they added
// or changed come in, records they removed or replaced go out unless we changed them
// too, our own changes stay, and both versions of a record changed on both sides stay.
MergePlan MergeThreeWay(std::span<const RecordDigest> base, std::span<const RecordDigest> ours,
                        std::span<const RecordDigest> theirs);

// Two-way, when no base is known: the records theirs holds more often than ours come
// in; nothing goes out.
MergePlan MergeAdditions(std::span<const RecordDigest> ours, std::span<const RecordDigest> theirs);

}  // namespace core
