// Merging two copies of a full book record by record: the digests of both copies
// under the run's key and the three-way plan against the base's digests, kept from
// the last read; the two-way plan; and the digests alone, which every save and load
// takes.
#include "bench/realistic_book.h"
#include "core/record_merge.h"

namespace {

// Two copies of a book of `count` records that went apart from one base: a tenth of
// the records changed on each side, another twentieth removed on each side, and a
// twentieth added on each.
struct Copies {
    std::unique_ptr<core::CardFile> ours, theirs;
    std::vector<core::RecordDigest> base;
};

Copies MakeCopies(int count, const core::DigestKey& key) {
    Copies copies;
    copies.ours = realistic::Book(count, 1);
    copies.base = core::DigestsOf(copies.ours->Records, key);
    copies.theirs = realistic::Book(count, 1);
    std::mt19937 random(3);
    for (core::CardFile* side : {copies.ours.get(), copies.theirs.get()}) {
        core::CardCollection& records = side->Records;
        for (int i = 0; i < count / 10; ++i) records.At(static_cast<int>(random() % count)).Fields[9] += "!";
        for (int i = 0; i < count / 20 && records.Count() > 1; ++i) records.Free(static_cast<int>(random() % records.Count()));
        for (int i = 0; i < count / 20; ++i) {
            std::unique_ptr<core::CardRecord> record = side->NewRecord();
            record->Fields = realistic::Fields(random);
            records.InsertAt(records.Count(), record);
        }
    }
    return copies;
}

void BM_MergeThreeWay(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    core::DigestKey key;
    const Copies copies = MakeCopies(count, key);
    for (auto _ : state) {
        const std::vector<core::RecordDigest> ours = core::DigestsOf(copies.ours->Records, key);
        const std::vector<core::RecordDigest> theirs = core::DigestsOf(copies.theirs->Records, key);
        core::MergePlan plan = core::MergeThreeWay(copies.base, ours, theirs);
        benchmark::DoNotOptimize(plan);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_MergeThreeWay)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MergeAdditions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    core::DigestKey key;
    const Copies copies = MakeCopies(count, key);
    for (auto _ : state) {
        const std::vector<core::RecordDigest> ours = core::DigestsOf(copies.ours->Records, key);
        const std::vector<core::RecordDigest> theirs = core::DigestsOf(copies.theirs->Records, key);
        core::MergePlan plan = core::MergeAdditions(ours, theirs);
        benchmark::DoNotOptimize(plan);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_MergeAdditions)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Digests(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    core::DigestKey key;
    std::unique_ptr<core::CardFile> book = realistic::Book(count, 1);
    for (auto _ : state) benchmark::DoNotOptimize(core::DigestsOf(book->Records, key));
    state.SetComplexityN(count);
}
BENCHMARK(BM_Digests)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
