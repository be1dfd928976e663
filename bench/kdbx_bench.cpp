// KeePass files: the export of a book and the import of such a file (read, decrypted,
// unpacked, parsed and mapped to the import plan), both apart from the key derivation,
// which is made the cheapest Argon2id here (one pass over 8 KiB): the export's own, of
// about a second, is what the user chose to wait for on every device.
#include "bench/realistic_book.h"
#include "exchange/kdbx_import.h"
#include "exchange/kdbx_sync.h"
#include "exchange/kdbx_writer.h"

namespace {

exchange::KdbxKey Key() {
    exchange::KdbxKey key;
    key.password = "bench";
    return key;
}

exchange::KdbxKdf Cheapest() {
    return exchange::KdbxKdf{exchange::KdbxKdfKind::Argon2id, std::vector<uint8_t>(32, 1), 1, 8 * 1024, 1};
}

const exchange::SecureBytes Secret(exchange::BookSecretSize, 5);

std::vector<uint8_t> Exported(const std::vector<exchange::RecordFields>& records) {
    std::string error;
    return *exchange::WriteKdbx(records, Key(), Cheapest(), Secret, exchange::KdbxNow(), error);
}

void BM_KdbxExport(benchmark::State& state) {
    realistic::Setup();
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = Exported(exchange::FieldsOfRecords(book->Records));
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetComplexityN(count);
}
BENCHMARK(BM_KdbxExport)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

void BM_KdbxImport(benchmark::State& state) {
    realistic::Setup();
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    const std::vector<uint8_t> bytes = Exported(exchange::FieldsOfRecords(book->Records));
    for (auto _ : state) {
        const exchange::KdbxReadOutcome read = exchange::ReadKdbx(bytes, Key());
        if (!read.database) {
            state.SkipWithError(read.error.c_str());
            break;
        }
        const exchange::ImportPlan plan = exchange::PlanKdbxImport(*read.database, "24/01/31");
        if (static_cast<int>(plan.records.size()) != count) state.SkipWithError("records were refused");
        benchmark::DoNotOptimize(plan.records.data());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_KdbxImport)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

}  // namespace
