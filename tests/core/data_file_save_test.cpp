// Saving with a backup, failures while saving, the backup name and OpenBook.
#include <sys/stat.h>

#include <functional>

#include "book_test_support.h"
#include "tests/support/full_disk.h"

namespace {

using namespace booktest;

void AddRecord(core::CardFile& book, const std::string& date, const std::string& name = "") {
    auto record = MakeRecord(Card(date, {name}));
    ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The backup is the book as the run found it, however often the run saves; the next
// run's first save makes the next backup.
TEST_F(BookTest, TheBackupKeepsTheBookAsTheRunOpenedIt) {
    core::CardFile first = NewBook();
    AddRecord(first, "25/01/01", "first");
    first.Save();
    first.Save();
    EXPECT_FALSE(std::filesystem::exists(Path("DATA.$$$")));  // there was no book before
    const Bytes atStart = ReadFileBytes(first.FileName);

    core::CardFile book = NewBook();
    book.Load();
    for (const char* name : {"second", "third", "fourth"}) {
        AddRecord(book, "25/01/02", name);
        book.Save();
        EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), atStart) << name;
    }
    const Bytes atEnd = ReadFileBytes(book.FileName);
    EXPECT_NE(atEnd, atStart);

    core::CardFile next = NewBook();
    next.Load();
    EXPECT_EQ(next.Records.Count(), 4);
    // A save that would write what the file holds writes nothing, backup included.
    next.Save();
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), atStart);
    EXPECT_EQ(ReadFileBytes(next.FileName), atEnd);
    next.Records.Free(0);
    next.Save();
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), atEnd);
    EXPECT_EQ(FilesIn(workDir.path()), (std::vector<std::string>{"DATA.$$$", "DATA.dat"}));
    EXPECT_TRUE(messages.empty());
}

// Records the filters hide are written at the places they will take in the book.
TEST_F(BookTest, HiddenRecordsAreSavedAtTheirOrderedPlaces) {
    struct Case {
        const char* name;
        std::vector<std::string> shown, hidden, saved;
    };
    const Case cases[] = {
        {"interleaved", {"A", "C", "E"}, {"B", "D", "F"}, {"A", "B", "C", "D", "E", "F"}},
        {"before and after", {"M"}, {"B", "Z"}, {"B", "M", "Z"}},
        {"nothing shown", {}, {"B", "C"}, {"B", "C"}},
        {"nothing hidden", {"B", "C"}, {}, {"B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::CardFile book = NewBook();
        book.SetKeyRange(1, 1);
        core::CardCollection hidden(0, 5, book.Rule());
        for (const std::string& name : c.shown) AddRecord(book, "25/01/01", name);
        for (const std::string& name : c.hidden) {
            auto record = MakeRecord(Card("25/01/01", {name}));
            ASSERT_TRUE(hidden.Insert(record));
        }
        book.Save({}, &hidden);
        core::CardFile again = NewBook();
        again.Load();
        std::vector<std::string> names;
        for (int i = 0; i < again.Records.Count(); ++i) names.push_back(again.Records.At(i).Field(1));
        EXPECT_EQ(names, c.saved);
    }
}

// With no data file to replace, an existing backup may be the only copy left: it stays.
TEST_F(BookTest, ASaveWithoutAPreviousFileKeepsTheBackup) {
    WriteFileBytes(Path("DATA.$$$"), {1, 2, 3});
    core::CardFile book = NewBook();
    book.Load();
    AddRecord(book, "25/01/01");
    book.Save();
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), (Bytes{1, 2, 3}));
}

TEST_F(BookTest, ABookMarkedNoSaveIsNeverWritten) {
    WriteFileBytes(Path("DATA.dat"), {9, 9});
    core::CardFile book = NewBook();
    book.NoSave = true;
    book.Status = core::CardFile::StatusIdle;
    AddRecord(book, "25/01/01");
    book.Save();
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), (Bytes{9, 9}));
    EXPECT_EQ(FilesIn(workDir.path()), std::vector<std::string>{"DATA.dat"});
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_TRUE(messages.empty());
}

class FailedSaveTest : public BookTest {
protected:
    // A saved book, its bytes and its backup's bytes.
    void SetUp() override {
        BookTest::SetUp();
        book.FileName = Path("DATA.dat");
        for (int i = 0; i < 3000; ++i) AddRecord(book, "25/01/01", "record " + std::to_string(i));
        book.Save();
        // The next run saves once: the first file becomes the backup.
        book.Load();
        AddRecord(book, "25/01/02", "newer");
        book.Save();
        data = ReadFileBytes(Path("DATA.dat"));
        backup = ReadFileBytes(Path("DATA.$$$"));
        AddRecord(book, "25/01/03", "newest");
    }
    void ExpectErrorAndOldFilesIntact() {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Error Saving data to a file!");
        EXPECT_EQ(messages[0].caption, "ERROR");
        EXPECT_EQ(messages[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(messages[0].owner, platform::BoxOwner::MainWindow);
        EXPECT_EQ(book.Status, core::CardFile::StatusSaving);
        EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), data);
        EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), backup);
        EXPECT_EQ(FilesIn(workDir.path()), (std::vector<std::string>{"DATA.$$$", "DATA.dat"}));
    }

    core::CardFile book{true, false, 1};
    Bytes data, backup;
};

TEST_F(FailedSaveTest, InAReadOnlyDirectory) {
    chmod(workDir.path().c_str(), 0555);
    {
        booktest::AsOrdinaryUser ordinary;
        book.Save();
    }
    chmod(workDir.path().c_str(), 0700);
    ExpectErrorAndOldFilesIntact();
}

// The disk fills up (the file size limit stops writing) halfway through the file:
// the book on disk is the old one, whole, never a torn one.
TEST_F(FailedSaveTest, WhenWritingStopsHalfway) {
    {
        testing_support::FullDisk full(data.size() / 2);
        book.Save();
    }
    ExpectErrorAndOldFilesIntact();

    // Once the disk has room again, the same book saves; the backup stays the run's.
    messages.clear();
    book.Save();
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(ReadFileBytes(Path("DATA.dat")), data);
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), backup);
}

struct BackupCase {
    std::string path, backup;
};

class BackupNameTest : public ::testing::TestWithParam<BackupCase> {};

TEST_P(BackupNameTest, ReplacesWhatFollowsTheFirstDotOfTheFileName) {
    EXPECT_EQ(core::BackupName(GetParam().path), GetParam().backup);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupNameTest,
    ::testing::Values(BackupCase{"/home/jo/DATA.DAT", "/home/jo/DATA.$$$"},
                      BackupCase{"/home/jo/book.tar.dat", "/home/jo/book.$$$"},
                      BackupCase{"/home/jo/.local/share/book", "/home/jo/.local/share/book.$$$"},
                      BackupCase{"/home/jo/.local/share/book.dat", "/home/jo/.local/share/book.$$$"},
                      BackupCase{"/v1.2/x", "/v1.2/x.$$$"},
                      BackupCase{"DATA.dat", "DATA.$$$"},
                      BackupCase{"DATA", "DATA.$$$"},
                      BackupCase{"/home/jo/book.", "/home/jo/book.$$$"},
                      BackupCase{"/home/jo/.hidden", "/home/jo/.$$$"}));

TEST_F(BookTest, ABookNamedLikeABackupIsSavedWithoutOne) {
    core::CardFile book = NewBook("OLD.$$$");
    AddRecord(book, "25/01/01");
    book.Save();
    AddRecord(book, "25/01/02");
    book.Save();
    EXPECT_TRUE(messages.empty());
    core::CardFile again = NewBook("OLD.$$$");
    again.Load();
    EXPECT_EQ(again.Records.Count(), 2);
}

// Letter case and long paths name other files on this disk: both are kept.
TEST_F(BookTest, OpenBookKeepsTheNameAsGiven) {
    std::string longDir = Path(std::string(90, 'd'));
    std::filesystem::create_directory(longDir);
    std::string name = longDir + "/MyBook.Dat";
    core::CardFile other = NewBook();
    other.FileName = name;
    AddRecord(other, "25/01/01", "mine");
    other.Save();
    WriteFileBytes(Path(std::string(90, 'd') + "/MYBOOK.DAT"), {1});

    core::CardFile book = NewBook();
    book.Load();
    messages.clear();
    book.OpenBook(name);
    EXPECT_EQ(book.FileName, name);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "mine");
}

TEST_F(BookTest, OpenBookFallsBackToThePreviousBookWhenTheNewOneIsDamaged) {
    core::CardFile book = NewBook();
    AddRecord(book, "25/01/01", "previous");
    book.Save();
    WriteFileBytes(Path("BROKEN.dat"), {0x01, 0x00, 0x01, 0x00});
    book.Records.FreeAll();
    book.OpenBook(Path("BROKEN.dat"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CorruptText);
    EXPECT_EQ(book.FileName, Path("DATA.dat"));
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "previous");
}

TEST_F(BookTest, OpenBookOfAForeignFileStaysOnItWithAnEmptyBook) {
    core::CardFile book = NewBook();
    book.Save();
    WriteFileBytes(Path("OTHER.dat"), FileBuilder().signature("Other").bytes);
    book.OpenBook(Path("OTHER.dat"));
    EXPECT_EQ(book.FileName, Path("OTHER.dat"));
    EXPECT_EQ(book.Records.Count(), 0);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
}

TEST_F(BookTest, OpenBookOfAMissingFileMakesANewBookUnderThatName) {
    core::CardFile book = NewBook();
    book.OpenBook(Path("NEW.dat"));
    EXPECT_EQ(book.FileName, Path("NEW.dat"));
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    AddRecord(book, "25/01/01");
    book.Save();
    EXPECT_TRUE(std::filesystem::exists(Path("NEW.dat")));
}

}  // namespace

namespace {

using namespace booktest;

// A FIFO or a directory where the book goes: the start does not block, the user hears
// what a missing file gets, and the save that follows fails without touching the name.
struct OddBookCase {
    const char* name;
    std::function<void(const std::string&)> make;
};

class OddBookTest : public BookTest, public ::testing::WithParamInterface<OddBookCase> {};

TEST_P(OddBookTest, IsNeitherReadNorReplaced) {
    GetParam().make(Path("DATA.dat"));
    const auto kind = std::filesystem::symlink_status(Path("DATA.dat")).type();
    core::CardFile book = NewBook();
    book.Load();
    AddRecord(book, "25/01/01", "new");
    book.Save();
    book.Save();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "Cannot open the data file!\rA new file will be created.");
    EXPECT_EQ(messages[1].text, "Error Saving data to a file!");
    EXPECT_EQ(messages[2].text, "Error Saving data to a file!");
    EXPECT_EQ(std::filesystem::symlink_status(Path("DATA.dat")).type(), kind);
    EXPECT_EQ(FilesIn(workDir.path()), std::vector<std::string>{"DATA.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddBookTest,
    ::testing::Values(OddBookCase{"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
                      OddBookCase{"Directory",
                                  [](const std::string& p) { std::filesystem::create_directories(p + "/x"); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BookTest, ABookThatIsALinkIsSavedThroughItWithTheBackupBesideTheFile) {
    std::filesystem::create_directory(Path("books"));
    {
        core::CardFile book = NewBook("books/mine.dat");
        AddRecord(book, "25/01/01", "first");
        book.Save();
    }
    std::filesystem::create_symlink("books/mine.dat", Path("DATA.dat"));
    core::CardFile book = NewBook();
    book.Load();
    ASSERT_EQ(book.Records.Count(), 1);
    AddRecord(book, "25/01/02", "second");
    book.Save();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(Path("DATA.dat")));
    EXPECT_EQ(FilesIn(workDir.path()), (std::vector<std::string>{"DATA.dat", "books"}));
    EXPECT_EQ(FilesIn(Path("books")), (std::vector<std::string>{"mine.$$$", "mine.dat"}));
    core::CardFile reread = NewBook("books/mine.dat");
    reread.Load();
    EXPECT_EQ(reread.Records.Count(), 2);
}

}  // namespace
