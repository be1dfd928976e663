// Load, Save, Resort and ordered Insert on a full book of 16380 records with field
// texts of realistic length; the same book encrypted, and the key derivation alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include <sodium.h>

#include "core/book_key.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ordering.h"
#include "platform/message_box.h"

namespace {

std::string RandomText(std::mt19937& random, std::size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += letters[random() % (sizeof letters - 1)];
    return text;
}

std::unique_ptr<core::CardRecord> RandomRecord(std::mt19937& random) {
    auto record = std::make_unique<core::CardRecord>();
    char date[9];
    std::snprintf(date, sizeof date, "%02u/%02u/%02u", static_cast<unsigned>(random() % 30),
                  static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28));
    record->Fields = {date,
                      RandomText(random, 10 + random() % 20),
                      RandomText(random, 8),
                      RandomText(random, 8),
                      RandomText(random, 6 + random() % 10),
                      RandomText(random, 12),
                      random() % 2 ? RandomText(random, 12) : "",
                      "",
                      random() % 2 ? "25/12/31" : "",
                      RandomText(random, random() % 120)};
    return record;
}

struct Setup {
    Setup() {
        char pattern[] = "/tmp/kiv-bench-XXXXXX";
        dir = mkdtemp(pattern);
        core::RegisterCoreStoredTypes();
        core::Ordering().SerialTieBreak = true;
        platform::SetMessagePresenter([](const platform::MessageRequest&) { return platform::MessageResult::Ok; });
    }
    ~Setup() { std::filesystem::remove_all(dir); }
    std::string dir;
};

Setup& Environment() {
    static Setup setup;
    return setup;
}

core::CardFile FullBook() {
    core::CardFile book(true, false, 1);
    book.FileName = Environment().dir + "/DATA.dat";
    std::mt19937 random(1);
    while (book.Records.Count() < core::CardCollection::MaxCount) {
        auto record = RandomRecord(random);
        book.Insert(record);
    }
    return book;
}

// All 16380 records inserted one by one into an empty book.
void BM_FillByOrderedInsert(benchmark::State& state) {
    std::mt19937 random(2);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<core::CardRecord>> records;
        for (int i = 0; i < core::CardCollection::MaxCount; ++i) records.push_back(RandomRecord(random));
        core::CardFile book(true, false, 1);
        state.ResumeTiming();
        for (auto& record : records) book.Insert(record);
        benchmark::DoNotOptimize(book.Records.Count());
    }
}

// What the detail pages do on a page turn: take a record out, put it back in order.
void BM_ReinsertInAFullBook(benchmark::State& state) {
    core::CardFile book = FullBook();
    std::mt19937 random(3);
    for (auto _ : state) {
        std::unique_ptr<core::CardRecord> record = book.Records.Remove(static_cast<int>(random() % (core::CardCollection::MaxCount - 1)));
        book.Insert(record);
    }
}

void BM_Save(benchmark::State& state) {
    core::CardFile book = FullBook();
    for (auto _ : state) book.Save();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(book.FileName));
}

void BM_Load(benchmark::State& state) {
    core::CardFile book = FullBook();
    book.Save();
    for (auto _ : state) {
        book.Load();
        benchmark::DoNotOptimize(book.Records.Count());
    }
}

// The full book encrypted under a key of the cheapest cost, so that the figure is the
// decryption and the parsing; BM_DeriveProductKey is the derivation on its own.
void BM_LoadEncrypted(benchmark::State& state) {
    core::CardFile book = FullBook();
    core::BookPassword().Key = core::BookKey::Make(core::SecureText("bench"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                   crypto_pwhash_argon2id_MEMLIMIT_MIN);
    core::BookPassword().PasswordRequired = true;
    book.Save();
    core::SetPasswordEntry([] { return std::optional<core::SecureText>(core::SecureText("bench")); });
    for (auto _ : state) {
        book.Load();
        benchmark::DoNotOptimize(book.Records.Count());
    }
    core::SetPasswordEntry(nullptr);
    core::ClearBookPassword();
}

void BM_DeriveProductKey(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<core::BookKey> key = core::BookKey::Make(core::SecureText("bench"));
        benchmark::DoNotOptimize(key.has_value());
    }
}

void BM_Resort(benchmark::State& state) {
    core::CardFile book = FullBook();
    uint8_t key = 0;
    for (auto _ : state) {
        key = static_cast<uint8_t>((key + 1) % 10);
        book.Resort(key, 0);
    }
}

BENCHMARK(BM_FillByOrderedInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReinsertInAFullBook)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveProductKey)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Resort)->Unit(benchmark::kMillisecond);

}  // namespace
