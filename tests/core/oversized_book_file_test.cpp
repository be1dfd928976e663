// Reading costs what the book holds, not what the file claims: a sparse file of
// gigabytes is damaged at once, a book with a long tail is read to its records' end,
// and neither takes memory in proportion to the file. The peak resident size the
// system reports is the measure; the time is only shown.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "book_test_support.h"
#include "core/data_file_format.h"
#include "core/disk_version.h"
#include "platform/file_outcome.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;

// The process's peak resident size so far, in bytes (VmHWM).
uint64_t PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

constexpr uint64_t MostMemory = 200u << 20;

class OversizedBookTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        core::CardFile book = NewBook();
        for (const char* name : {"Bank", "Mail"}) {
            auto record = MakeRecord(Card("25/01/01", {name}));
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        }
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }

    // Loads the book, showing what it cost; answers the peak resident growth.
    uint64_t LoadCosts(core::CardFile& book, core::LoadResult& result, const char* what) {
        const uint64_t before = PeakResident();
        const auto start = std::chrono::steady_clock::now();
        result = book.Load().value;
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t grown = PeakResident() - before;
        std::printf("%s: %.3f s, peak resident +%.1f MB\n", what, took, static_cast<double>(grown) / 1e6);
        return grown;
    }
};

TEST_F(OversizedBookTest, AFileOfGigabytesIsDamagedAtOnceAndKeptAsideWithoutACopy) {
    for (const uint64_t size : {2ull << 30, 5ull << 30}) {
        SCOPED_TRACE(size);
        messages.clear();
        ASSERT_EQ(truncate(Path("DATA.dat").c_str(), static_cast<off_t>(size)), 0);
        core::CardFile book = NewBook();
        core::LoadResult result{};
        EXPECT_LT(LoadCosts(book, result, size == 2ull << 30 ? "2 GB sparse book" : "5 GB sparse book"), MostMemory);
        EXPECT_EQ(result, core::LoadResult::Unreadable);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, CorruptText);
        // Its version is taken without reading it.
        const std::optional<core::DiskVersion> version = core::ReadDiskVersion(Path("DATA.dat"));
        ASSERT_TRUE(version);
        EXPECT_EQ(version->size, size);
        if (size == 5ull << 30) {
            // The save moves it aside whole and writes the book anew.
            EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
            EXPECT_EQ(std::filesystem::file_size(Path("DATA.dat.unreadable")), size);
            EXPECT_LT(std::filesystem::file_size(Path("DATA.dat")), 1000u);
        }
    }
}

TEST_F(OversizedBookTest, ABookWithALongTailIsReadToItsRecordsEnd) {
    // Within what a book can be, the records before the tail are the book.
    ASSERT_EQ(truncate(Path("DATA.dat").c_str(), 150 << 20), 0);
    core::CardFile book = NewBook();
    core::LoadResult result{};
    EXPECT_LT(LoadCosts(book, result, "150 MB book of two records"), MostMemory);
    EXPECT_EQ(result, core::LoadResult::Loaded);
    EXPECT_EQ(book.Records.Count(), 2);
    // The save compares the whole file with what was read: no conflict.
    auto record = MakeRecord(Card("25/01/02", {"Shop"}));
    ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    messages.clear();
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    EXPECT_EQ(again.Records.Count(), 3);
}

TEST_F(OversizedBookTest, ASideFileLargerThanAnyIsDamagedAndNotRead) {
    std::ofstream(Path("LIST1.cmb")).put('\1');
    ASSERT_EQ(truncate(Path("LIST1.cmb").c_str(), 1ll << 30), 0);
    const uint64_t before = PeakResident();
    const platform::FileReading<int> read =
        platform::ReadFile<int>(Path("LIST1.cmb"), [](platform::InStream&) -> platform::FileReading<int> {
            ADD_FAILURE() << "read";
            return {};
        });
    EXPECT_EQ(read.outcome.status, platform::FileStatus::Damaged);
    EXPECT_LT(PeakResident() - before, MostMemory);
}

}  // namespace
