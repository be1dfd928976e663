// The KeePass reader and the import plan on arbitrary bytes, with the password of the
// seeds (whose key derivation is cheap; see kdbx_seeds.py).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "exchange/kdbx_import.h"
#include "exchange/kdbx_reader.h"
#include "exchange/kdbx_sync_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    exchange::KdbxKey key;
    key.password = "pass";
    const exchange::KdbxReadOutcome read = exchange::ReadKdbx(bytes, key);
    if (read.database.has_value() != (read.failure == exchange::KdbxFailure::None)) std::abort();
    if (!read.database && read.error.empty()) std::abort();
    if (read.database) {
        const exchange::ImportPlan plan = exchange::PlanKdbxImport(*read.database, "24/01/31");
        if (plan.records.size() + plan.refused.size() != read.database->entries.size()) std::abort();
        for (const exchange::ImportedRecord& record : plan.records) {
            if (!exchange::RecordProblem(record.fields).empty()) std::abort();
        }
    }
    // The sync state beside a book is read from the same kind of hostile bytes.
    const unsigned char bookKey[32] = {};
    const exchange::SecureBytes stateKey = exchange::KdbxSyncStateKey(bookKey);
    exchange::ReadKdbxSyncState(bytes, nullptr);
    exchange::ReadKdbxSyncState(bytes, &stateKey);
    return 0;
}
