// The data file and the record collection: Load of each layout from a file in the key
// range's order and from one in no order (the encrypted one apart from its key
// derivation, which is measured on its own), Save, filling a book by ordered inserts,
// and how much memory a full book takes.
#include <malloc.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "bench/realistic_book.h"
#include "core/book_key.h"

namespace {

using realistic::Layout;

// A file of `count` records in the layout, its records in Date order or shuffled.
std::string BookFile(int count, Layout layout, bool ordered) {
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    std::vector<const core::CardRecord*> records = realistic::InBookOrder(*book);
    if (!ordered) std::shuffle(records.begin(), records.end(), std::mt19937(7));
    const std::string path = realistic::Setup().dir + "/load-" + std::to_string(static_cast<int>(layout)) +
                             (ordered ? "-ordered-" : "-shuffled-") + std::to_string(count) + ".dat";
    realistic::WriteFile(path, realistic::FileBytes(records, layout));
    return path;
}

// Into a new book, as at start-up; it goes unchanged, as at the end of a run that only
// looked (freeing the records is a change, which digests them first).
void LoadIntoNewBook(benchmark::State& state, const std::string& path, int count) {
    state.PauseTiming();
    std::unique_ptr<core::CardFile> book = realistic::NewBook();
    book->FileName = path;
    state.ResumeTiming();
    const core::LoadResult loaded = book->Load().value;
    state.PauseTiming();
    if (loaded != core::LoadResult::Loaded || book->Records.Count() != count) {
        state.SkipWithError("the book did not load");
    }
    book.reset();
    state.ResumeTiming();
}

void BM_Load(benchmark::State& state, Layout layout, bool ordered) {
    realistic::Setup();
    const int count = static_cast<int>(state.range(0));
    const std::string path = BookFile(count, layout, ordered);
    for (auto _ : state) LoadIntoNewBook(state, path, count);
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_Load, Current_Ordered, Layout::Current, true)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Current_Shuffled, Layout::Current, false)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, NoPasswordBlock_Ordered, Layout::NoPasswordBlock, true)->Arg(realistic::FullBook)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, NoPasswordBlock_Shuffled, Layout::NoPasswordBlock, false)->Arg(realistic::FullBook)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Plain_Ordered, Layout::Plain, true)->Arg(realistic::FullBook)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Plain_Shuffled, Layout::Plain, false)->Arg(realistic::FullBook)->Unit(benchmark::kMillisecond);

// The book encrypted under a key of the cheapest cost, so that the figure is the
// decryption and the parsing; BM_DeriveProductKey is the derivation at the cost every
// saved book gets.
void BM_LoadEncrypted(benchmark::State& state, bool ordered) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    if (!ordered) {
        std::vector<std::unique_ptr<core::CardRecord>> records = book->Records.TakeAll();
        std::shuffle(records.begin(), records.end(), std::mt19937(7));
        for (auto& record : records) book->Records.InsertAt(book->Records.Count(), record);
    }
    book->FileName = realistic::Setup().dir + "/encrypted" + (ordered ? "-ordered-" : "-shuffled-") +
                     std::to_string(count) + ".dat";
    core::BookPassword().Key = core::BookKey::Make(core::SecureText("bench"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                   crypto_pwhash_argon2id_MEMLIMIT_MIN);
    core::BookPassword().PasswordRequired = true;
    if (book->Save(core::BookPassword()).failed()) state.SkipWithError("the book was not saved");
    const core::ScopedPasswordEntry entry([] { return std::optional<core::SecureText>(core::SecureText("bench")); });
    const std::string path = book->FileName;
    book.reset();
    for (auto _ : state) LoadIntoNewBook(state, path, count);
    core::ClearBookPassword();
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_LoadEncrypted, Ordered, true)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadEncrypted, Shuffled, false)->Arg(realistic::FullBook)->Unit(benchmark::kMillisecond);

void BM_DeriveProductKey(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<core::BookKey> key = core::BookKey::Make(core::SecureText("bench"));
        benchmark::DoNotOptimize(key.has_value());
    }
}
BENCHMARK(BM_DeriveProductKey)->Unit(benchmark::kMillisecond)->Iterations(5);

// Building the bytes, writing them and the flush to disk.
void BM_Save(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    bool flip = false;
    for (auto _ : state) {
        // A change each time: a save with nothing to change writes nothing.
        book->Records.At(0).Fields[core::NotesField] = (flip = !flip) ? "a" : "b";
        if (book->Save(core::BookPassword()).failed()) state.SkipWithError("the book was not saved");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(book->FileName));
    state.SetComplexityN(count);
}
BENCHMARK(BM_Save)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

// The save at the end of a run that only looked: the book is compared, not written.
void BM_SaveUnchanged(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    const auto written = std::filesystem::last_write_time(book->FileName);
    for (auto _ : state) {
        if (book->Save(core::BookPassword()).failed()) state.SkipWithError("the book was not saved");
    }
    if (std::filesystem::last_write_time(book->FileName) != written) state.SkipWithError("the book was written");
    state.SetComplexityN(count);
}
BENCHMARK(BM_SaveUnchanged)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

// Building the bytes alone, of the current layout and of the encrypted one.
void BM_SaveBytes(benchmark::State& state, bool encrypted) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    if (encrypted) {
        core::BookPassword().Key = core::BookKey::Make(core::SecureText("bench"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                       crypto_pwhash_argon2id_MEMLIMIT_MIN);
        core::BookPassword().PasswordRequired = true;
    }
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!core::DataFileBytes(book->Records, core::BookPassword(), bytes)) state.SkipWithError("not built");
    }
    core::ClearBookPassword();
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_SaveBytes, Current, false)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveBytes, Encrypted, true)->Arg(realistic::FullBook)->Unit(benchmark::kMillisecond);

// All records inserted one by one into an empty book.
void BM_FillByOrderedInsert(benchmark::State& state) {
    realistic::Setup();
    const int count = static_cast<int>(state.range(0));
    std::mt19937 random(2);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<core::CardFile> book = realistic::NewBook();
        std::vector<std::unique_ptr<core::CardRecord>> records;
        for (int i = 0; i < count; ++i) {
            records.push_back(book->NewRecord());
            records.back()->Fields = realistic::Fields(random);
        }
        state.ResumeTiming();
        for (auto& record : records) book->Insert(record);
        benchmark::DoNotOptimize(book->Records.Count());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_FillByOrderedInsert)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

// What the detail pages do on a page turn: take a record out, put it back in order.
void BM_ReinsertInAFullBook(benchmark::State& state) {
    std::unique_ptr<core::CardFile> book = realistic::Book(realistic::FullBook);
    std::mt19937 random(3);
    for (auto _ : state) {
        std::unique_ptr<core::CardRecord> record = book->Records.Remove(static_cast<int>(random() % (realistic::FullBook - 1)));
        book->Insert(record);
    }
}
BENCHMARK(BM_ReinsertInAFullBook)->Unit(benchmark::kMicrosecond);

double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapInUseMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The resident size and heap a loaded full book takes beyond a loaded empty book.
// Run it alone (--benchmark_filter=FullBookMemory): memory freed by earlier
// benchmarks would otherwise be reused and hide part of the growth.
void BM_FullBookMemory(benchmark::State& state) {
    const std::string full = BookFile(realistic::FullBook, Layout::Current, true);
    const std::string empty = BookFile(0, Layout::Current, true);
    malloc_trim(0);
    for (auto _ : state) {
        std::unique_ptr<core::CardFile> owned = realistic::NewBook();
        core::CardFile& book = *owned;
        book.FileName = empty;
        if (book.Load().value != core::LoadResult::Loaded) state.SkipWithError("the book did not load");
        const double residentEmpty = ResidentMiB();
        const double heapEmpty = HeapInUseMiB();
        book.FileName = full;
        if (book.Load().value != core::LoadResult::Loaded) state.SkipWithError("the book did not load");
        state.counters["resident_MiB_above_empty"] = ResidentMiB() - residentEmpty;
        state.counters["heap_MiB_above_empty"] = HeapInUseMiB() - heapEmpty;
    }
}
BENCHMARK(BM_FullBookMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
