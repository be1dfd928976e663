// Re-sorting, searching, the filters and the pick-list merge over a book of realistic
// records: each on the full book, the size-dependent ones also at 1k and 4k records
// with a fit of how their time grows.
#include "bench/realistic_book.h"
#include "entry_aids/pick_list.h"
#include "finding/filters.h"
#include "finding/search.h"

namespace {

// No field holds '#', so the search runs through every field of every record.
const std::string Missing = "e#";

// A re-sort by one field, from a book ordered by another.
void BM_Resort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto field = static_cast<uint8_t>(state.range(1));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    for (auto _ : state) {
        state.PauseTiming();
        book->Resort(static_cast<uint8_t>((field + 5) % core::CardFieldCount), 0);
        state.ResumeTiming();
        book->Resort(field, 0);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_Resort)->ArgsProduct({{realistic::FullBook}, benchmark::CreateDenseRange(0, 9, 1)})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resort)->ArgsProduct({{1024, 4096, realistic::FullBook}, {2}})->Complexity()->Unit(benchmark::kMillisecond);

void BM_FindAll(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    for (auto _ : state) {
        int record = 0, field = 0, position = 0;
        if (finding::FindAll(*book, Missing, record, field, position)) state.SkipWithError("found");
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_FindAll)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

// The Notes, the longest field.
void BM_FindInField(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    for (auto _ : state) {
        int record = 0, position = 0;
        if (finding::FindInField(*book, Missing, core::NotesField, record, position)) state.SkipWithError("found");
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_FindInField)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

// Pick lists holding every Type and Category, half of the Types selected.
void SelectHalfTheTypes() {
    entry_aids::PickList& types = entry_aids::PickListNumber(1);
    entry_aids::PickList& categories = entry_aids::PickListNumber(2);
    types.allItems = {realistic::Types().begin(), realistic::Types().end()};
    categories.allItems = {realistic::Categories().begin(), realistic::Categories().end()};
    types.allItems.insert(entry_aids::UnknownPickItem);
    categories.allItems.insert(entry_aids::UnknownPickItem);
    types.selectedItems = {realistic::Types().begin(), realistic::Types().begin() + 5};
    categories.selectedItems = categories.allItems;
}

void BM_ApplyFilters(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    SelectHalfTheTypes();
    for (auto _ : state) {
        finding::ApplyFilters(*book);
        state.PauseTiming();
        if (finding::HiddenRecords()->Count() * 3 < count) state.SkipWithError("too few hidden");
        finding::RestoreHiddenRecords(*book);
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_ApplyFilters)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

void BM_RestoreHiddenRecords(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    SelectHalfTheTypes();
    for (auto _ : state) {
        state.PauseTiming();
        finding::ApplyFilters(*book);
        state.ResumeTiming();
        finding::RestoreHiddenRecords(*book);
        if (book->Records.Count() != count) state.SkipWithError("records lost");
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_RestoreHiddenRecords)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

// The start-up merge: lists holding only "Unknown" learn every Type and Category.
void BM_MergePickListsFromBook(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (entry_aids::PickList& list : entry_aids::PickLists()) {
            list.allItems = {entry_aids::UnknownPickItem};
            list.selectedItems = list.allItems;
        }
        state.ResumeTiming();
        entry_aids::MergePickListsFromBook(*book);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_MergePickListsFromBook)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

}  // namespace
