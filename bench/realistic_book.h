#pragma once
// Books for the benchmarks: records with field texts of the lengths people type, the
// Types and Categories drawn from short word lists as the pick lists hold them, and
// the bytes of a data file in each layout the reader takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "platform/message_box.h"
#include "program/program_state.h"

namespace realistic {

inline constexpr int FullBook = core::CardCollection::MaxCount;

// The list is built on the first call and every call returns the same object, so begin() and end()
// taken from two separate calls form a valid range.
inline const std::vector<std::string>& Types() {
    static const std::vector<std::string> types = {"Bank", "E-mail", "Shop", "Forum", "Work", "Games",
                                                   "Travel", "Insurance", "Phone", "Streaming"};
    return types;
}

inline const std::vector<std::string>& Categories() {
    static const std::vector<std::string> categories = {"Personal", "Family", "Business", "Old", "Shared",
                                                        "Kids"};
    return categories;
}

// Takes one draw per character. The alphabet must not be empty, because its length is the divisor
// of the remainder.
inline std::string Letters(std::mt19937& random, std::size_t length, const char* alphabet) {
    const std::size_t size = std::char_traits<char>::length(alphabet);
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % size];
    return text;
}

// Adds words of 2 to 10 letters until the length is reached, then cuts the excess: for length 10,
// a word of 6, a space and a word of 5 make 12, cut to 10. The cut can fall inside a word or
// between "\r" and "\n". Length 0 gives an empty text without a draw.
inline std::string Words(std::mt19937& random, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        if (!text.empty()) text += random() % 8 == 0 ? "\r\n" : " ";
        text += Letters(random, 2 + random() % 9, "abcdefghijklmnopqrstuvwxyz");
    }
    text.resize(length);
    return text;
}

// Returns ten texts whose positions are the field indexes, so their order must not change. Days
// stop at 28, which makes every date exist in every month.
inline std::vector<std::string> Fields(std::mt19937& random) {
    const char* password = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789!$%&*+-=?@";
    // Eight characters such as 93/04/17 and the closing null.
    char date[9];
    std::snprintf(date, sizeof date, "%02u/%02u/%02u", static_cast<unsigned>(90 + random() % 10),
                  static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28));
    char expiry[9];
    std::snprintf(expiry, sizeof expiry, "%02u/%02u/%02u", static_cast<unsigned>(random() % 30),
                  static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28));
    return {date,
            "www." + Letters(random, 4 + random() % 16, "abcdefghijklmnopqrstuvwxyz") + ".com",
            Types()[random() % Types().size()],
            Categories()[random() % Categories().size()],
            Letters(random, 6 + random() % 11, "abcdefghijklmnopqrstuvwxyz0123456789._"),
            Letters(random, 12 + random() % 5, password),
            random() % 2 ? Letters(random, 12, password) : "",
            random() % 10 == 0 ? Letters(random, 8, password) : "",
            random() % 2 ? expiry : "",
            random() % 4 ? Words(random, random() % 160) : ""};
}

// The program-wide state a book needs, set up once; the temporary directory goes at exit.
struct Environment {
    program::ProgramState state;
    platform::ScopedMessagePresenter presenter{[](const platform::Message&) { return platform::MessageResult::Ok; }};
    Environment() {
        char pattern[] = "/tmp/kiv-bench-XXXXXX";
        dir = mkdtemp(pattern);
        core::RegisterCoreStoredTypes();
    }
    ~Environment() { std::filesystem::remove_all(dir); }
    std::string dir;
};

inline Environment& Setup() {
    static Environment environment;
    return environment;
}

// Current has the verifier block, the signature and scrambled texts; NoPasswordBlock has only the
// signature, and Plain has neither. The load benchmark puts the numeric value into its file names.
enum class Layout { Current, NoPasswordBlock, Plain };
std::string FileBytes(const std::vector<const core::CardRecord*>& records, Layout layout);
void WriteFile(const std::string& path, const std::string& bytes);

// A book object ordered as the program orders its book, by Date with serial numbers.
inline std::unique_ptr<core::CardFile> NewBook() {
    auto book = std::make_unique<core::CardFile>(true, false, 1);
    book->SetKeyRange(0, 0);
    book->SetSerialTieBreak(true);
    return book;
}

// `count` records ordered by Date, read from a data file as the program gets them.
inline std::unique_ptr<core::CardFile> Book(int count, unsigned seed = 1) {
    Setup();
    std::unique_ptr<core::CardFile> book = NewBook();
    book->FileName = Setup().dir + "/DATA.dat";
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<core::CardRecord> record = book->NewRecord();
        record->Fields = Fields(random);
        book->Records.InsertAt(i, record);
    }
    book->Resort(0, 0);
    std::vector<const core::CardRecord*> records;
    for (int i = 0; i < count; ++i) records.push_back(&book->Records.At(i));
    WriteFile(book->FileName, FileBytes(records, Layout::Current));
    // The file was written just now: it cannot fail to load but for a fault.
    if (book->Load().value != core::LoadResult::Loaded) std::abort();
    return book;
}

// The bytes of a data file holding the records in the given order, built here so that
// every layout can be had (the program writes only the current one).
inline std::string FileBytes(const std::vector<const core::CardRecord*>& records, Layout layout) {
    std::string bytes;
    auto u8 = [&](unsigned value) { bytes += static_cast<char>(value & 0xFF); };
    // Low byte first: 300 (0x012C) is written as 2C 01. Bits above the sixteenth are dropped, so
    // counts and text lengths must stay below 65536.
    auto u16 = [&](unsigned value) { u8(value); u8(value >> 8); };
    if (layout == Layout::Current) {
        u16(core::VerifierMarker);
        u8(0);
        bytes.append(core::VerifierSize, '\0');
    }
    if (layout != Layout::Plain) {
        const std::string signature = core::ProductSignature;
        u16(core::SignatureMarker);
        // The length takes a single byte, so the signature can have at most 255 characters.
        u8(static_cast<unsigned>(signature.size()));
        bytes += signature;
        u8(0);
        u8(0);
    }
    const auto count = static_cast<unsigned>(records.size());
    u16(count);
    u16(count);
    u16(5);
    // One scrambler serves the whole file, applied to the texts in the order they are written.
    core::Scrambler scrambler;
    for (const core::CardRecord* record : records) {
        const auto fields = static_cast<unsigned>(record->Fields.size());
        u16(core::CardRecordType);
        u16(fields);
        u16(fields);
        u16(1);
        // A copy, since apply changes the text in place and the records are const. The length
        // below is taken from the text as it is written.
        for (std::string text : record->Fields) {
            if (layout == Layout::Current) scrambler.apply(text);
            u16(static_cast<unsigned>(text.size()));
            bytes += text;
        }
    }
    u8(1);
    return bytes;
}

// The pointers stay owned by the book and hold only while it keeps those records.
inline std::vector<const core::CardRecord*> InBookOrder(const core::CardFile& book) {
    std::vector<const core::CardRecord*> records;
    for (int i = 0; i < book.Records.Count(); ++i) records.push_back(&book.Records.At(i));
    return records;
}

// Replaces a file that already exists. If it cannot be opened, it returns without reporting
// anything.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// 1k, 4k and the full book, with a fit of how the time grows.
inline void OverBookSizes(benchmark::internal::Benchmark* b) {
    // The fit uses the size each benchmark passes to SetComplexityN, so a benchmark run over these
    // sizes has to call it.
    b->RangeMultiplier(4)->Range(1024, FullBook)->Complexity();
}

}  // namespace realistic
