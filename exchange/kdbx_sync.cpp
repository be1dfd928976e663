/*
 * Reduces a book and a KeePass file to lists of record digests, plans their merge on the digests
 * alone, then carries the plan out on the book. A record and its digest share one index, so a
 * plan's positions hold only for the same, unchanged lists it was computed from.
 */
#include "exchange/kdbx_sync.h"

#include <algorithm>

#include "core/card_file.h"
#include "exchange/csv_import.h"
#include "exchange/kdbx_writer.h"

namespace exchange {

std::vector<RecordFields> FieldsOfRecords(const core::CardCollection& records) {
    std::vector<RecordFields> all(static_cast<std::size_t>(records.Count()));
    for (int i = 0; i < records.Count(); ++i) {
        for (int field = 0; field < core::CardFieldCount; ++field) {
            all[static_cast<std::size_t>(i)][static_cast<std::size_t>(field)] = records.At(i).Field(field);
        }
    }
    return all;
}

std::vector<core::RecordDigest> DigestsOfFields(std::span<const RecordFields> records, const SecureBytes& secret) {
    return core::DigestEach(records.size(), [&](std::size_t i) { return DigestOf(records[i], secret); });
}

KdbxSyncPlan PlanKdbxSync(std::span<const core::RecordDigest> ours, std::span<const core::RecordDigest> theirs,
                          const std::vector<core::RecordDigest>* base) {
    KdbxSyncPlan plan;
    plan.threeWay = base != nullptr;
    plan.merge = base ? core::MergeThreeWay(*base, ours, theirs) : core::MergeAdditions(ours, theirs);
    std::vector<core::RecordDigest> merged;
    std::size_t out = 0;
    // Builds what both sides hold after the merge. The single walk relies on goOut ascending: with
    // ours A, B, C and goOut 0, 2 only B is kept.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (out < plan.merge.goOut.size() && plan.merge.goOut[out] == i) ++out;
        else merged.push_back(ours[i]);
    }
    for (std::size_t in : plan.merge.comeIn) merged.push_back(theirs[in]);
    std::vector<core::RecordDigest> file(theirs.begin(), theirs.end());
    // Sorted, the lists compare as multisets: a different record order alone causes no rewrite, a
    // different number of duplicates does.
    std::sort(merged.begin(), merged.end());
    std::sort(file.begin(), file.end());
    plan.fileDiffers = merged != file;
    return plan;
}

bool ApplyKdbxSync(core::CardFile& book, const KdbxSyncPlan& plan, std::span<const RecordFields> theirs) {
    if (book.Records.Count() - static_cast<int>(plan.merge.goOut.size()) + static_cast<int>(plan.merge.comeIn.size()) >
        core::CardCollection::MaxCount) {
        return false;
    }
    // From the back, so that a removal does not shift the indices still to be removed.
    for (auto index = plan.merge.goOut.rbegin(); index != plan.merge.goOut.rend(); ++index) {
        book.Records.Remove(static_cast<int>(*index));
    }
    std::vector<RecordFields> additions;
    for (std::size_t in : plan.merge.comeIn) additions.push_back(theirs[in]);
    return AddRecords(book, additions);
}

}  // namespace exchange
