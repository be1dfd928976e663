// analyze over books of 1k, 4k and 16380 records (each distinct password scored once
// by zxcvbn, on several threads), and one Pwned Passwords look-up in files of growing
// size: one binary search over the file's bytes, nothing of it loaded.
#include <algorithm>
#include <fstream>

#include "bench/realistic_book.h"
#include "cli/book_analysis.h"
#include "cli/pwned_list.h"
#include "entry_aids/stored_date.h"

namespace {

void BM_AnalyzeBook(benchmark::State& state) {
    const auto book = realistic::Book(static_cast<int>(state.range(0)));
    cli::AnalysisSettings settings;
    settings.today = entry_aids::Today();
    std::size_t findings = 0;
    for (auto _ : state) {
        const cli::Analysis analysis = cli::AnalyzeBook(book->Records, settings);
        findings = analysis.findings.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AnalyzeBook)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sorted list of `lines` hashes, made once per size.
std::string PwnedFile(std::size_t lines) {
    const std::string path = realistic::Setup().dir + "/pwned-" + std::to_string(lines) + ".txt";
    if (std::filesystem::exists(path)) return path;
    std::vector<std::string> hashes;
    hashes.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) hashes.push_back(cli::Sha1Hex(std::to_string(i)));
    std::sort(hashes.begin(), hashes.end());
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < lines; ++i) out << hashes[i] << ':' << (i % 1000 + 1) << "\r\n";
    return path;
}

void BM_PwnedLookup(benchmark::State& state) {
    const std::size_t lines = static_cast<std::size_t>(state.range(0));
    cli::PwnedList list;
    if (!list.open(PwnedFile(lines))) state.SkipWithError(list.error().c_str());
    // Half of the looked-up passwords are in the file.
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < 256; ++i) wanted.push_back(cli::Sha1Hex(std::to_string(i % 2 ? i * 7919 % lines : lines + i)));
    std::size_t next = 0;
    for (auto _ : state) {
        const cli::PwnedList::Lookup found = list.find(wanted[next++ % wanted.size()]);
        benchmark::DoNotOptimize(found.count);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PwnedLookup)->RangeMultiplier(16)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oLogN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
