#pragma once
// A book and a KeePass file it was exported to, merged record by record: three-way
// with the digests this book last wrote to the file as the base (the file's edits and
// deletions come in, ours stay and go out to it, both versions of a record changed on
// both sides stay), two-way (only additions) when there is no base.
#include <span>
#include <vector>

#include "core/card_collection.h"
#include "core/record_merge.h"
#include "exchange/kdbx_key.h"
#include "exchange/record_check.h"

namespace core {
class CardFile;
}

namespace exchange {

// The ten field texts of each record, in the book's order.
std::vector<RecordFields> FieldsOfRecords(const core::CardCollection& records);

// The digests of records under the book's secret.
std::vector<core::RecordDigest> DigestsOfFields(std::span<const RecordFields> records, const SecureBytes& secret);

struct KdbxSyncPlan {
    core::MergePlan merge;     // comeIn: indices into the file's records; goOut: into the book's
    bool threeWay = false;
    bool fileDiffers = false;  // the merged book is not what the file holds: it is rewritten
};

// `base` is none for a file not synced before.
KdbxSyncPlan PlanKdbxSync(std::span<const core::RecordDigest> ours, std::span<const core::RecordDigest> theirs,
                          const std::vector<core::RecordDigest>* base);

// Takes the records that go out out of the book and puts those that come in at their
// ordered places. False, and the book unchanged, when they would not fit.
bool ApplyKdbxSync(core::CardFile& book, const KdbxSyncPlan& plan, std::span<const RecordFields> theirs);

}  // namespace exchange
