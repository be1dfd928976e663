// The Pwned Passwords look-up against every line of generated files, the Expiry forms
// analyze reads, and zxcvbn's verdicts at the edge that matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/book_analysis.h"
#include "cli/pwned_list.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono;

// One line of a generated list, kept as the answer that find must give for its hash.
struct Entry {
    std::string hash;
    uint64_t count;
};

// A sorted file of `n` lines, the line break given, the last one left off when asked.
std::vector<Entry> WriteList(const std::string& path, std::size_t n, const char* lineBreak, bool lastBreak) {
    std::vector<Entry> entries;
    // Seeded with the line count, so a given n produces the same list on each run.
    std::mt19937 random(static_cast<unsigned>(n));
    // Counts run from 1 to 100000, never 0, because find answers 0 for a hash that is not in the
    // list.
    for (std::size_t i = 0; i < n; ++i) entries.push_back({cli::Sha1Hex(std::to_string(random())), random() % 100000 + 1});
    // Plain string order suits upper-case hexadecimal, where the digits sort before A to F.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    // Binary mode keeps the line breaks exactly as given.
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The break is left out only after the last entry, and only when lastBreak is false.
        out << entries[i].hash << ':' << entries[i].count << (i + 1 < entries.size() || lastBreak ? lineBreak : "");
    }
    return entries;
}

TEST(PwnedList, FindsEveryLineAndNothingElse) {
    testing_support::TempDir dir;
    // Twenty files in all: five sizes, two line breaks, with and without the last one. Counts have
    // one to six digits, so lines differ in length and a line's position cannot be worked out from
    // its number.
    for (std::size_t n : {1u, 2u, 3u, 50u, 1001u}) {
        for (const char* lineBreak : {"\n", "\r\n"}) {
            for (bool lastBreak : {true, false}) {
                SCOPED_TRACE(std::to_string(n) + (lastBreak ? " with" : " without") + " a last line break");
                const std::string path = dir.file("list.txt");
                const std::vector<Entry> entries = WriteList(path, n, lineBreak, lastBreak);
                cli::PwnedList list;
                ASSERT_TRUE(list.open(path)) << list.error();
                for (const Entry& entry : entries) {
                    const cli::PwnedList::Lookup found = list.find(entry.hash);
                    // A failed search and a missing hash are different answers: `failed` reports
                    // trouble with the file, a count of 0 a clean miss.
                    ASSERT_FALSE(found.failed) << list.error();
                    EXPECT_EQ(found.count, entry.count) << entry.hash;
                }
                // Hashes at the lower end, the upper end and the middle of the range, so a search
                // must also stop properly before the first line and after the last.
                for (const char* absent : {"0000000000000000000000000000000000000000",
                                           "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                                           "8000000000000000000000000000000000000000"}) {
                    const cli::PwnedList::Lookup found = list.find(absent);
                    EXPECT_FALSE(found.failed) << list.error();
                    EXPECT_EQ(found.count, 0u) << absent;
                }
            }
        }
    }
}

TEST(PwnedList, AMalformedFileSaysSo) {
    testing_support::TempDir dir;
    const std::pair<std::string, const char*> cases[] = {
        {"", "the file is empty"},
        {"password:12\n", "is not an upper-case SHA-1 HASH:COUNT line"},
        {"5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8:3\n", "is not an upper-case SHA-1 HASH:COUNT line"},
        {"5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8\n", "is not an upper-case SHA-1 HASH:COUNT line"},
        {"5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8:12x\n", "the count at byte 0 is not a number"},
        {std::string(300, 'A'), "is longer than any HASH:COUNT line"},
    };
    for (const auto& [bytes, problem] : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before open reads it.
        std::ofstream(dir.file("bad.txt"), std::ios::binary) << bytes;
        cli::PwnedList list;
        EXPECT_FALSE(list.open(dir.file("bad.txt")));
        EXPECT_NE(list.error().find(problem), std::string::npos) << list.error();
    }
    // Damage met on the way of a search fails that search.
    std::ofstream(dir.file("bad.txt"), std::ios::binary)
        << "0000000000000000000000000000000000000001:1\nnonsense\nFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF:1\n";
    cli::PwnedList list;
    // open accepts this file although its middle line is damaged; the hash searched for lies
    // between the two good lines, so the search has to meet the bad one.
    ASSERT_TRUE(list.open(dir.file("bad.txt")));
    EXPECT_TRUE(list.find("8000000000000000000000000000000000000000").failed);
    cli::PwnedList missing;
    EXPECT_FALSE(missing.open(dir.file("none.txt")));
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos);
}

TEST(BookAnalysis, ReadsTheExpiryFormsItDocuments) {
    // A fixed day, since the century given to a two-digit year depends on it: 12/76 is 2076, 49
    // years ahead, while 2078 would be 51 ahead, so 12/78 is 1978.
    const year_month_day today = 2027y / January / 3d;
    const std::pair<const char*, std::optional<year_month_day>> cases[] = {
        {"2026-12-31", 2026y / December / 31d},
        {"2027-02-30", std::nullopt},
        {"01/20/27", 2027y / January / 20d},  // the Date field's default display form
        {"13/20/27", std::nullopt},
        {"02/27", 2027y / February / 28d},     // a card's month: to its end
        {"02/2028", 2028y / February / 29d},
        {"12/76", 2076y / December / 31d},     // within fifty years either way
        {"12/78", 1978y / December / 31d},
        {"25/12", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    // Two parts are read as month and year, never as month and day: 02/27 is the end of February
    // 2027, and 25/12 has no such month.
    for (const auto& [text, day] : cases) EXPECT_EQ(cli::ExpiryDay(text, today), day) << text;
}

// The limit itself counts as not weak. The second password mixes letters, digits and a sign and
// still falls below it.
TEST(BookAnalysis, WeakIsBelowSixtyFiveBits) {
    EXPECT_LT(cli::PasswordBits("password"), cli::WeakBelowBits);
    EXPECT_LT(cli::PasswordBits("Summer2024!"), cli::WeakBelowBits);
    EXPECT_GE(cli::PasswordBits("v7#Lq9!zRt2@Wm4$Xp8&"), cli::WeakBelowBits);
}

}  // namespace
