// A book file that another program changed between our load or save and the next save.
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <random>
#include <regex>

#include "book_test_support.h"
#include "core/disk_version.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;

// Each test starts with a book that has been loaded from DATA.dat and has one record more than the
// file. The test then changes the file behind its back and saves, and the book must notice by
// comparing with the version it last read or wrote.
class ConflictTest : public BookTest {
protected:
    // The book of the run: DATA.dat with one record, loaded.
    void SetUp() override {
        // The override replaces the base SetUp, which registers the stored types, so it has to be
        // called before any book is saved or loaded.
        BookTest::SetUp();
        core::CardFile first = NewBook();
        Add(first, "ours at start");
        EXPECT_TRUE(testing_support::Written(first.Save(core::BookPassword())));
        atStart = ReadFileBytes(Path("DATA.dat"));
        // `book` is a member and does not come from NewBook, so its key range and file name are
        // set by hand, before Load brings in the records.
        book.SetKeyRange(1, 1);
        book.FileName = Path("DATA.dat");
        EXPECT_TRUE(testing_support::Loaded(book.Load()));
        Add(book, "ours later");
    }

    // Every book of these tests is ordered by its Locked Destination.
    core::CardFile NewBook(const std::string& name = "DATA.dat") {
        // This hides the base function rather than overriding it, as that one is not virtual. The
        // base call also clears the password in force.
        core::CardFile made = BookTest::NewBook(name);
        made.SetKeyRange(1, 1);
        return made;
    }

    static void Add(core::CardFile& into, const std::string& name) {
        auto record = MakeRecord(Card("25/01/01", {name}));
        ASSERT_EQ(into.Insert(record), core::InsertResult::Inserted);
    }

    // Files whose name says they are other versions of DATA.dat, kept beside it or,
    // once merged, in merged/ (named from there).
    std::vector<std::string> ConflictFiles() const {
        static const std::regex pattern(R"(DATA\.conflict-\d{8}-\d{6}(-\d+)?\.dat)");
        std::vector<std::string> names;
        for (const std::string folder : {"", "merged/"}) {
            // The merged folder exists only once something has been merged, and a
            // directory_iterator on a missing folder throws.
            if (!std::filesystem::is_directory(workDir.path() + "/" + folder)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(workDir.path() + "/" + folder)) {
                const std::string name = entry.path().filename().string();
                // The folder stays in the name, so that Path() of an entry leads to the file in
                // either place.
                if (std::regex_match(name, pattern)) names.push_back(folder + name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> NamesOnDisk() {
        // A second book does the reading, so that `book` keeps its own idea of which version of
        // the file it knows. The names come back in key order: "ours at start" before "ours
        // later".
        core::CardFile again = NewBook();
        EXPECT_TRUE(testing_support::Loaded(again.Load()));
        std::vector<std::string> names;
        for (int i = 0; i < again.Records.Count(); ++i) names.push_back(again.Records.At(i).Field(1));
        return names;
    }

    core::CardFile book{true, false, 1};
    Bytes atStart;
};

TEST_F(ConflictTest, AVersionThatCannotBeReadIsKeptByteForByteAndOursIsSaved) {
    // The other program: a book of its own, cut short, written in place.
    core::CardFile other = NewBook("OTHER.dat");
    Add(other, "theirs");
    EXPECT_TRUE(testing_support::Written(other.Save(core::BookPassword())));
    Bytes theirs = ReadFileBytes(Path("OTHER.dat"));
    // Four bytes short, the file cannot be read as a book, so there is nothing to merge and the
    // bytes themselves have to be kept. They are written straight into DATA.dat, past `book`.
    theirs.resize(theirs.size() - 4);
    WriteFileBytes(Path("DATA.dat"), theirs);

    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    const std::vector<std::string> kept = ConflictFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(Path(kept[0])), theirs);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"ours at start", "ours later"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Another program changed the data file since Kivrolen read it. Kivrolen saves its own book as usual "
              "and keeps the other version as\r" + Path(kept[0]));
    EXPECT_EQ(messages[0].caption, "WARNING");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Exclamation);

    // What we wrote is what we compare with next: our own saves raise nothing.
    messages.clear();
    Add(book, "ours again");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ConflictFiles().size(), 1u);
}

TEST_F(ConflictTest, OnlyOtherBytesCountAsAChange) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> meanwhile;
        // The number of versions kept and also of messages shown: each conflict gives one of both.
        std::size_t conflicts;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, 0},
        {"touched, the same bytes",
         [](const std::string& path) {
             // A new time on the same bytes must not count, so the time can only be a reason to
             // look at the contents.
             struct utimbuf times {1000000000, 1000000000};
             utime(path.c_str(), &times);
         },
         0},
        {"vanished: written anew", [](const std::string& path) { std::filesystem::remove(path); }, 0},
        {"the same size, other bytes, other time",
         [](const std::string& path) {
             Bytes bytes = ReadFileBytes(path);
             // The xor with a value other than zero makes the byte differ whatever it was. As the
             // records stay equal, merging this version adds none, and the file still ends up with
             // two names.
             bytes.back() ^= 0x55;  // the duplicates flag: the same records, merged
             WriteFileBytes(path, bytes);
             struct utimbuf times {1000000000, 1000000000};
             utime(path.c_str(), &times);
         },
         1},
        {"rewritten in place at its size, its time put back",
         [](const std::string& path) {
             // The times are read before the write and put back after it, so that size and
             // modification time are those the book saw at Load. A comparison of these two alone
             // would miss the change.
             struct stat before {};
             ::stat(path.c_str(), &before);
             Bytes bytes = ReadFileBytes(path);
             bytes.back() ^= 0x55;
             WriteFileBytes(path, bytes);
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             // utimensat restores the nanoseconds too; utime knows only whole seconds and would
             // leave a different time behind.
             utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ConflictFiles returns a finished list, so removing files in the loop does not disturb a
        // directory scan.
        for (const std::string& name : ConflictFiles()) std::filesystem::remove(Path(name));
        messages.clear();
        WriteFileBytes(Path("DATA.dat"), atStart);
        // The file is put back before this Load, so that the known version is the one from the
        // start. Load replaces the records, which is why "ours later" is added again for each
        // case.
        EXPECT_TRUE(testing_support::Loaded(book.Load()));
        Add(book, "ours later");
        c.meanwhile(Path("DATA.dat"));
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        EXPECT_EQ(ConflictFiles().size(), c.conflicts);
        EXPECT_EQ(messages.size(), c.conflicts);
        // Removed only after the counting, since a version that could be merged lies in this
        // folder and counts as well.
        std::filesystem::remove_all(Path("merged"));
        EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"ours at start", "ours later"}));
    }
}

TEST_F(ConflictTest, ABookThatWasNewWhenOpenedKeepsAFileThatAppearedMeanwhile) {
    core::CardFile fresh = NewBook("NEW.dat");
    // Having found no file is also a known state: one that turns up before the save is somebody
    // else's and must not be overwritten unseen.
    EXPECT_EQ(fresh.Load().value, core::LoadResult::NewBook);  // no such file: a new book
    messages.clear();
    Add(fresh, "ours");
    WriteFileBytes(Path("NEW.dat"), {1, 2, 3});
    EXPECT_TRUE(testing_support::Written(fresh.Save(core::BookPassword())));
    ASSERT_EQ(messages.size(), 1u);
    bool kept = false;
    // The scan is written out here because ConflictFiles looks only for names that begin with
    // DATA.
    for (const auto& entry : std::filesystem::directory_iterator(workDir.path())) {
        if (entry.path().filename().string().rfind("NEW.conflict-", 0) == 0) {
            kept = ReadFileBytes(entry.path().string()) == Bytes{1, 2, 3};
        }
    }
    EXPECT_TRUE(kept);
}

// Contents of the same size written at another time: one byte changed anywhere, in
// files of every length up to a few blocks of the hash and in a large one, is a change;
// the same bytes are none.
TEST(DiskVersionTest, OneOtherByteAnywhereIsAChange) {
    struct stat seenAt {}, nowAt {};
    // With different times the two versions cannot be taken for equal on their file data alone, so
    // the contents decide.
    nowAt.st_mtim.tv_sec = 1;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(9);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= 100; ++size) sizes.push_back(size);
    sizes.push_back(100000);
    for (const std::size_t size : sizes) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(random());
        const core::DiskVersion seen = core::WrittenVersion(seenAt, bytes.data(), bytes.size());
        EXPECT_FALSE(core::ChangedSince(seen, core::WrittenVersion(nowAt, bytes.data(), bytes.size()))) << size;
        // Short files are tried at each position. The large one is tried at every 997th, 101
        // positions in all; 997 is odd, so they fall at changing places within a block.
        for (std::size_t at = 0; at < size; at += size < 200 ? 1 : 997) {
            std::string other = bytes;
            // Flips exactly one bit, number at % 8: at position 10 that is bit 2. The smallest
            // possible difference has to be enough.
            other[at] = static_cast<char>(other[at] ^ (1 << (at % 8)));
            EXPECT_TRUE(core::ChangedSince(seen, core::WrittenVersion(nowAt, other.data(), other.size())))
                << size << " at " << at;
        }
    }
}

TEST(ConflictName, NamesTheTimeAndAvoidsTakenNames) {
    testing_support::TempDir dir;
    std::tm when{};
    // tm counts years from 1900 and months from 0, so 11 is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 20;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    // -1 leaves it to mktime whether summer time is in force. mktime takes the fields as local
    // time and the name shows local time, so the test holds in any time zone.
    when.tm_isdst = -1;
    const std::time_t at = std::mktime(&when);
    const std::string first = core::ConflictName(dir.file("DATA.dat"), at);
    EXPECT_EQ(first, dir.file("DATA.conflict-20261220-090507.dat"));
    WriteFileBytes(first, {1});
    // The same second again, but the first name now exists as a file, so -2 is added.
    EXPECT_EQ(core::ConflictName(dir.file("DATA.dat"), at), dir.file("DATA.conflict-20261220-090507-2.dat"));
    // Without an extension the time simply goes at the end. This name is free, so it gets no
    // number although the time is the same.
    EXPECT_EQ(core::ConflictName(dir.file("book"), at), dir.file("book.conflict-20261220-090507.dat"));
}

}  // namespace
