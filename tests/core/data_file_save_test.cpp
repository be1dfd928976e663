// Saving with a backup, failures while saving, the backup name and OpenBook.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "book_test_support.h"
#include "tests/support/full_disk.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;

// Inserts through the book's ordering, with the name as field 1, which the tests read back. A
// failed ASSERT here ends only this helper, and the calling test goes on.
void AddRecord(core::CardFile& book, const std::string& date, const std::string& name = "") {
    auto record = MakeRecord(Card(date, {name}));
    ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
}

// Names of all entries directly in the folder, subfolders included. A directory iterator gives no
// fixed order, hence the sort; comparing the whole list also catches a leftover temporary file or
// an unexpected backup.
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
    // Each new book stands for one run of the program. This one starts without a file, so neither
    // of its saves has an earlier book to keep.
    core::CardFile first = NewBook();
    AddRecord(first, "25/01/01", "first");
    EXPECT_TRUE(testing_support::Written(first.Save(core::BookPassword())));
    EXPECT_TRUE(testing_support::Written(first.Save(core::BookPassword())));
    EXPECT_FALSE(std::filesystem::exists(Path("DATA.$$$")));  // there was no book before
    const Bytes atStart = ReadFileBytes(first.FileName);

    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    // Each pass changes the book and replaces the file, so a backup made per save would hold
    // "second" after the pass for "third". It has to stay at the bytes the run loaded.
    for (const char* name : {"second", "third", "fourth"}) {
        AddRecord(book, "25/01/02", name);
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), atStart) << name;
    }
    const Bytes atEnd = ReadFileBytes(book.FileName);
    EXPECT_NE(atEnd, atStart);

    core::CardFile next = NewBook();
    EXPECT_TRUE(testing_support::Loaded(next.Load()));
    // One record from the first run and three from the second.
    EXPECT_EQ(next.Records.Count(), 4);
    // A save that would write what the file holds writes nothing, backup included.
    EXPECT_TRUE(testing_support::Written(next.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), atStart);
    EXPECT_EQ(ReadFileBytes(next.FileName), atEnd);
    // Removing a record gives this run something to write. Its first real save now turns the file
    // it loaded into the backup, replacing the older one.
    next.Records.Free(0);
    EXPECT_TRUE(testing_support::Written(next.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), atEnd);
    EXPECT_EQ(FilesIn(workDir.path()), (std::vector<std::string>{"DATA.$$$", "DATA.dat"}));
    EXPECT_TRUE(messages.empty());
}

// Records the filters hide are written at the places they will take in the book.
TEST_F(BookTest, HiddenRecordsAreSavedAtTheirOrderedPlaces) {
    // The names in the shown and the hidden list, and the order in which both together must appear
    // in the file.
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
        // The key is field 1 alone, so the records, which share one date, are ordered by name. It
        // must be set before the hidden list copies the rule and before any record is inserted.
        book.SetKeyRange(1, 1);
        // Built with the book's own rule, so both lists are sorted the same way and can be merged
        // into one order.
        core::CardCollection hidden(0, 5, book.Rule());
        for (const std::string& name : c.shown) AddRecord(book, "25/01/01", name);
        for (const std::string& name : c.hidden) {
            auto record = MakeRecord(Card("25/01/01", {name}));
            ASSERT_TRUE(hidden.Insert(record));
        }
        // The hidden records go along by pointer for this save; they are never inserted into the
        // book itself.
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword(), {}, &hidden)));
        core::CardFile again = NewBook();
        // Loading keeps the order of the file, so the names read here show where the save put each
        // record.
        EXPECT_TRUE(testing_support::Loaded(again.Load()));
        std::vector<std::string> names;
        for (int i = 0; i < again.Records.Count(); ++i) names.push_back(again.Records.At(i).Field(1));
        EXPECT_EQ(names, c.saved);
    }
}

// With no data file to replace, an existing backup may be the only copy left: it stays.
TEST_F(BookTest, ASaveWithoutAPreviousFileKeepsTheBackup) {
    // Three bytes that are no book at all: the test needs only to recognise them afterwards.
    WriteFileBytes(Path("DATA.$$$"), {1, 2, 3});
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    AddRecord(book, "25/01/01");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), (Bytes{1, 2, 3}));
}

// Save answers Written although it wrote nothing, so that answer does not prove that the file now
// holds the book. The two bytes stay, and no backup or other file appears.
TEST_F(BookTest, ABookMarkedNoSaveIsNeverWritten) {
    WriteFileBytes(Path("DATA.dat"), {9, 9});
    core::CardFile book = NewBook();
    book.NoSave = true;
    // The book was not loaded, so the status is set by hand; a failed save would leave it at
    // saving, which the check at the end would notice.
    book.Status = core::CardFile::StatusIdle;
    AddRecord(book, "25/01/01");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), (Bytes{9, 9}));
    EXPECT_EQ(FilesIn(workDir.path()), std::vector<std::string>{"DATA.dat"});
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_TRUE(messages.empty());
}

// Checks an outcome that carries its message for the caller to show. The error is an errno value
// or the platform's own NotRegularFileError, and the reason is the part of the text after the
// carriage return.
void ExpectNotWritten(const platform::FileOutcome& outcome, const std::string& file, int error,
                      const std::string& reason) {
    EXPECT_EQ(outcome.status, platform::FileStatus::NotWritten);
    EXPECT_EQ(outcome.file, file);
    EXPECT_EQ(outcome.error, error);
    // Must stop here when there is no message, since the lines below dereference it.
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(outcome.message->text, "Error Saving data to a file!\r" + reason);
    EXPECT_EQ(outcome.message->caption, "ERROR");
    EXPECT_EQ(outcome.message->icon, platform::MessageIcon::Exclamation);
}

class FailedSaveTest : public BookTest {
protected:
    // A saved book, its bytes and its backup's bytes.
    void SetUp() override {
        BookTest::SetUp();
        // The book is a member built directly and not by NewBook, so it gets its file name here.
        book.FileName = Path("DATA.dat");
        // Many records make the file big enough for a limit of half its size to strike in the
        // middle of the book.
        for (int i = 0; i < 3000; ++i) AddRecord(book, "25/01/01", "record " + std::to_string(i));
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        // The next run saves once: the first file becomes the backup.
        EXPECT_TRUE(testing_support::Loaded(book.Load()));
        AddRecord(book, "25/01/02", "newer");
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        // Taken after the second save, when both files exist and differ by the record "newer".
        data = ReadFileBytes(Path("DATA.dat"));
        backup = ReadFileBytes(Path("DATA.$$$"));
        // Left unsaved on purpose: a save with nothing to change writes nothing, and then it could
        // not fail.
        AddRecord(book, "25/01/03", "newest");
    }
    // The failure is the caller's to tell: nothing was shown.
    void ExpectErrorAndOldFilesIntact(const platform::FileOutcome& outcome, int error) {
        // The expected reason is the system's own text for the error number.
        ExpectNotWritten(outcome, Path("DATA.dat"), error, std::strerror(error));
        EXPECT_TRUE(messages.empty());
        // A failed save leaves the status at saving; a successful one returns it to idle.
        EXPECT_EQ(book.Status, core::CardFile::StatusSaving);
        EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), data);
        EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), backup);
        EXPECT_EQ(FilesIn(workDir.path()), (std::vector<std::string>{"DATA.$$$", "DATA.dat"}));
    }

    core::CardFile book{true, false, 1};
    Bytes data, backup;
};

TEST_F(FailedSaveTest, InAReadOnlyDirectory) {
    // Without write permission on the folder no new file can be made in it, although the data file
    // itself is untouched.
    chmod(workDir.path().c_str(), 0555);
    platform::FileOutcome outcome;
    {
        // Root would ignore the folder's mode. The outcome is declared outside the block so that
        // it outlives the change of user.
        booktest::AsOrdinaryUser ordinary;
        outcome = book.Save(core::BookPassword());
    }
    // Write permission comes back before the checks, so a failed check cannot leave the folder
    // read-only.
    chmod(workDir.path().c_str(), 0700);
    ExpectErrorAndOldFilesIntact(outcome, EACCES);
}

// The disk fills up (the file size limit stops writing) halfway through the file:
// the book on disk is the old one, whole, never a torn one.
TEST_F(FailedSaveTest, WhenWritingStopsHalfway) {
    platform::FileOutcome outcome;
    {
        // The limit holds until the end of the block. Half of the old size is too little for the
        // new book, which has one record more.
        testing_support::FullDisk full(data.size() / 2);
        outcome = book.Save(core::BookPassword());
    }
    // The full disk is imitated by a limit on file size, so the error is EFBIG and not ENOSPC.
    ExpectErrorAndOldFilesIntact(outcome, EFBIG);

    // Once the disk has room again, the same book saves; the backup stays the run's.
    messages.clear();
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(ReadFileBytes(Path("DATA.dat")), data);
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), backup);
}

// Every way a save can fail answers NotWritten with the system's reason, in the box's
// text too, and leaves the file as it was.
TEST_F(BookTest, EachFailedSaveAnswersNotWrittenWithTheSystemsReason) {
    // Saves while the folder is read-only and restores its mode before returning, because the
    // checks and the removal of files for the next case need the folder writable.
    auto inReadOnlyFolder = [this](core::CardFile& book) {
        chmod(workDir.path().c_str(), 0555);
        platform::FileOutcome outcome;
        {
            booktest::AsOrdinaryUser ordinary;  // root writes anywhere
            outcome = book.Save(core::BookPassword());
        }
        chmod(workDir.path().c_str(), 0700);
        return outcome;
    };
    auto plainly = [](core::CardFile& book) { return book.Save(core::BookPassword()); };
    // Each case starts from a loaded book with one record. The arrange step brings it to the point
    // where one particular step of the save must fail, and the save step runs it under the
    // condition that makes it fail.
    const struct {
        const char* what;
        std::function<void(core::CardFile&)> arrange;  // after the load
        std::function<platform::FileOutcome(core::CardFile&)> save;
        // In the last case the text has 0x10000 = 65536 characters, one more than a two-byte
        // length can state (65535), hence EOVERFLOW with no trouble on the disk.
        int error;
        // Spelled out here, not taken from strerror as in FailedSaveTest, so the wording itself is
        // checked.
        const char* reason;  // as the box says it
    } cases[] = {
        {"its folder is missing", [this](core::CardFile& book) { book.FileName = Path("missing/DATA.dat"); },
         plainly, ENOENT, "No such file or directory"},
        {"the temporary file cannot be made", [](core::CardFile& book) { AddRecord(book, "25/01/09", "more"); },
         inReadOnlyFolder, EACCES, "Permission denied"},
        {"the file that failed to load cannot be moved aside",
         [this](core::CardFile& book) {
             // The damaged byte replaces the book after it was loaded, and the second load fails
             // on it. The next save then has to move that file aside first, which the read-only
             // folder prevents.
             WriteFileBytes(Path("DATA.dat"), {0x05});
             EXPECT_EQ(book.Load().value, core::LoadResult::Unreadable);
             AddRecord(book, "25/01/09", "again");
         },
         inReadOnlyFolder, EACCES, "Permission denied"},
        {"the readable book cannot be kept encrypted as the backup",
         [](core::CardFile& book) {
             // The password is set after a book without one was loaded, so the file on disk is
             // still readable while the save is to be encrypted. The password is shared by all
             // books, not held by this one.
             core::BookPassword().Key = booktest::CheapKey("secret");
             core::BookPassword().PasswordRequired = true;
             AddRecord(book, "25/01/09", "encrypted");
         },
         inReadOnlyFolder, EACCES, "Permission denied"},
        {"another program's version cannot be kept",
         [this](core::CardFile& book) {
             // A second book writes the same file after ours was loaded, so the file no longer
             // holds what our book read.
             core::CardFile other = NewBook();
             AddRecord(other, "25/01/08", "theirs");
             EXPECT_TRUE(testing_support::Written(other.Save(core::BookPassword())));
             AddRecord(book, "25/01/09", "ours");
         },
         [](core::CardFile& book) {
             // Held for the whole save, since it lives until the lambda returns.
             const core::CardFile::MergeHold shown(book);
             // No file may grow beyond 8 bytes, so even the copy of the other version fails,
             // before our own book could replace it.
             testing_support::FullDisk full(8);
             return book.Save(core::BookPassword());
         },
         EFBIG, "File too large"},
        {"a text is too long for the layout",
         [](core::CardFile& book) { AddRecord(book, "25/01/09", std::string(0x10000, 'x')); }, plainly, EOVERFLOW,
         "Value too large for defined data type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder and one password, so the files and the password of the case
        // before are cleared first.
        std::filesystem::remove_all(Path("missing"));
        for (const char* name : {"DATA.dat", "DATA.$$$"}) std::filesystem::remove(Path(name));
        core::ClearBookPassword();
        {
            core::CardFile first = NewBook();
            AddRecord(first, "25/01/01", "first");
            ASSERT_TRUE(testing_support::Written(first.Save(core::BookPassword())));
        }
        core::CardFile book = NewBook();
        ASSERT_TRUE(testing_support::Loaded(book.Load()));
        c.arrange(book);
        // Bytes and file list are taken after the arrange step, because some cases change the file
        // themselves; what counts is that the save changes nothing further.
        const Bytes before = ReadFileBytes(Path("DATA.dat"));
        const std::vector<std::string> files = FilesIn(workDir.path());
        // The arrange step may itself have shown a message, as the load of the damaged file does.
        messages.clear();
        const platform::FileOutcome outcome = c.save(book);
        // Compared with the book's own file name, since the first case points it at the missing
        // folder; the bytes are still checked in DATA.dat.
        ExpectNotWritten(outcome, book.FileName, c.error, c.reason);
        EXPECT_TRUE(messages.empty());  // told by the caller, not here
        EXPECT_EQ(book.Status, core::CardFile::StatusSaving);
        EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), before);
        EXPECT_EQ(FilesIn(workDir.path()), files);  // no backup made, no copy or temporary file left
    }
    // The password outlives the book, so the one from the encrypted case must not reach later
    // tests.
    core::ClearBookPassword();
}

struct BackupCase {
    std::string path, backup;
};

class BackupNameTest : public ::testing::TestWithParam<BackupCase> {};

// The cut is at the first dot after the last slash, and .$$$ takes the place of the rest:
// book.tar.dat gives book.$$$. A name without a dot just gets the ending, the dot in the folder
// /v1.2 does not count, and .hidden, whose first dot is its first character, becomes .$$$ alone.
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

// The backup name of OLD.$$$ is OLD.$$$ again, so a backup would be the book itself. The second
// save is the one that has an earlier file to replace, and both records must survive it.
TEST_F(BookTest, ABookNamedLikeABackupIsSavedWithoutOne) {
    core::CardFile book = NewBook("OLD.$$$");
    AddRecord(book, "25/01/01");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    AddRecord(book, "25/01/02");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    core::CardFile again = NewBook("OLD.$$$");
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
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
    EXPECT_TRUE(testing_support::Written(other.Save(core::BookPassword())));
    // A decoy in the same folder whose name differs in letter case only. Its single byte cannot be
    // loaded, so opening it by mistake would fail the test.
    WriteFileBytes(Path(std::string(90, 'd') + "/MYBOOK.DAT"), {1});

    core::CardFile book = NewBook();
    // The other book was saved under the long name, so DATA.dat does not exist; the warning this
    // gives is cleared before the real check.
    EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    messages.clear();
    EXPECT_TRUE(testing_support::Loaded(book.OpenBook(name)));
    EXPECT_EQ(book.FileName, name);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "mine");
}

TEST_F(BookTest, OpenBookFallsBackToThePreviousBookWhenTheNewOneIsDamaged) {
    core::CardFile book = NewBook();
    AddRecord(book, "25/01/01", "previous");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    // Read as a plain layout, this is a count of 1 and a limit of 1, and the file ends before the
    // delta.
    WriteFileBytes(Path("BROKEN.dat"), {0x01, 0x00, 0x01, 0x00});
    // Empties the book in memory, so the record found at the end must have been read again from
    // DATA.dat.
    book.Records.FreeAll();
    // The result tells of the file that was asked for, although the book ends up on the previous
    // one. The reload of that one adds no message.
    EXPECT_EQ(book.OpenBook(Path("BROKEN.dat")).value, core::LoadResult::Unreadable);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CorruptText);
    EXPECT_EQ(book.FileName, Path("DATA.dat"));
    // Idle because the previous book was loaded again; a plain Load of a damaged file stays at
    // loading.
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "previous");
}

// Unlike a damaged file, a foreign one does not bring the previous book back, even though a
// readable DATA.dat is there to return to.
TEST_F(BookTest, OpenBookOfAForeignFileStaysOnItWithAnEmptyBook) {
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    WriteFileBytes(Path("OTHER.dat"), FileBuilder().signature("Other").bytes);
    EXPECT_EQ(book.OpenBook(Path("OTHER.dat")).value, core::LoadResult::Foreign);
    EXPECT_EQ(book.FileName, Path("OTHER.dat"));
    EXPECT_EQ(book.Records.Count(), 0);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
}

// The book takes the new name at once, as Load does for a missing file, and the save that follows
// goes to that name.
TEST_F(BookTest, OpenBookOfAMissingFileMakesANewBookUnderThatName) {
    core::CardFile book = NewBook();
    EXPECT_EQ(book.OpenBook(Path("NEW.dat")).value, core::LoadResult::NewBook);
    EXPECT_EQ(book.FileName, Path("NEW.dat"));
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    AddRecord(book, "25/01/01");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(std::filesystem::exists(Path("NEW.dat")));
}

}  // namespace

namespace {

using namespace booktest;

// A FIFO or a directory where the book goes: the start does not block, the user hears
// what a missing file gets, and the save that follows fails without touching the name.
struct OddBookCase {
    const char* name;
    // Creates the odd entry at the path it is given.
    std::function<void(const std::string&)> make;
};

class OddBookTest : public BookTest, public ::testing::WithParamInterface<OddBookCase> {};

TEST_P(OddBookTest, IsNeitherReadNorReplaced) {
    GetParam().make(Path("DATA.dat"));
    // Looks at the entry itself without following links, to compare with what stands there after
    // the saves.
    const auto kind = std::filesystem::symlink_status(Path("DATA.dat")).type();
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    AddRecord(book, "25/01/01", "new");
    // The second save shows that a failed one leaves nothing behind that would let the next one
    // through.
    for (int save = 0; save < 2; ++save) {
        // No system call failed with an errno of its own here, so the error is the platform's
        // constant, with its own wording.
        ExpectNotWritten(book.Save(core::BookPassword()), Path("DATA.dat"), platform::NotRegularFileError,
                         "It is not a regular file");
    }
    // This is the message of the load; the failed saves hand theirs to the caller.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cannot open the data file!\rA new file will be created.");
    EXPECT_EQ(std::filesystem::symlink_status(Path("DATA.dat")).type(), kind);
    // The entry is not moved aside as an unreadable data file would be, and there is no backup or
    // temporary file either.
    EXPECT_EQ(FilesIn(workDir.path()), std::vector<std::string>{"DATA.dat"});
}

// Opening a FIFO for reading normally waits for a writer, so a load that did so would hang this
// test. The directory has an entry inside, so it is not an empty one that could simply be removed.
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
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    // The target is relative and is resolved from the folder that holds the link.
    std::filesystem::create_symlink("books/mine.dat", Path("DATA.dat"));
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    ASSERT_EQ(book.Records.Count(), 1);
    AddRecord(book, "25/01/02", "second");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    // Renaming a new file onto the link's own path would have replaced the link with a regular
    // file and left the real book old.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("DATA.dat")));
    // The backup takes its name and folder from the file the link leads to: mine.$$$ in books, and
    // no DATA.$$$ beside the link.
    EXPECT_EQ(FilesIn(workDir.path()), (std::vector<std::string>{"DATA.dat", "books"}));
    EXPECT_EQ(FilesIn(Path("books")), (std::vector<std::string>{"mine.$$$", "mine.dat"}));
    // Read by its real name, to show that the second record reached the file behind the link.
    core::CardFile reread = NewBook("books/mine.dat");
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(reread.Records.Count(), 2);
}

}  // namespace
