// A save that finds another machine's version of the book merges it record by record.
#include <sys/stat.h>

#include <regex>

#include "book_test_support.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;
using Names = std::vector<std::string>;

// Fixture for two programs sharing one file. A test writes a common start with WriteBook, loads it
// into its own book, lets TheyEdit put another version under the same name and then saves. The
// merge is thus a three-way one: the version as loaded, the records in memory and what lies on
// disk at the time of the save.
class BookMergeTest : public BookTest {
protected:
    // Every book of these tests is ordered by its Locked Destination.
    core::CardFile NewBook(const std::string& name = "DATA.dat") {
        // This method hides the one of the base fixture, so the call needs the class name; without
        // it the method would call itself without end.
        core::CardFile made = BookTest::NewBook(name);
        made.SetKeyRange(1, 1);
        return made;
    }

    // The records differ in field 1 only, since the date is the same for all, so a name stands for
    // a whole record in these tests. Insert must report Inserted, as a record that did not go in
    // would falsify the expected lists. The assertion leaves this helper alone, not the calling
    // test.
    static void Add(core::CardFile& into, const std::string& name) {
        auto record = MakeRecord(Card("25/01/01", {name}));
        ASSERT_EQ(into.Insert(record), core::InsertResult::Inserted);
    }
    // Frees the first record of that name and returns at once, because the loop must not go on
    // over indexes that have just shifted. A name that is not found fails the test, since a
    // removal that did nothing would make a later expectation meaningless.
    static void Remove(core::CardFile& from, const std::string& name) {
        for (int i = 0; i < from.Records.Count(); ++i) {
            if (from.Records.At(i).Field(1) == name) {
                from.Records.Free(i);
                return;
            }
        }
        FAIL() << name;
    }
    // Sorting makes the comparison independent of the order of the records. Duplicates stay in the
    // list, so a record that a merge brought in twice would show as a difference.
    static Names NamesOf(const core::CardCollection& records) {
        Names names;
        for (int i = 0; i < records.Count(); ++i) names.push_back(records.At(i).Field(1));
        std::sort(names.begin(), names.end());
        return names;
    }

    // DATA.dat holding `names`, written by a book of its own.
    void WriteBook(const Names& names, const std::string& name = "DATA.dat") {
        // The writer is gone when this method returns, so the book under test knows the content
        // from its own Load alone.
        core::CardFile writer = NewBook(name);
        for (const std::string& n : names) Add(writer, n);
        ASSERT_TRUE(testing_support::Written(writer.Save(core::BookPassword())));
    }

    // Another machine's edit of what DATA.dat holds now, delivered in place.
    void TheyEdit(const std::function<void(core::CardFile&)>& edit) {
        // The edit is made on a copy with its own name, so DATA.dat stays untouched until the
        // rename. copy_file throws when its target exists; the rename below takes THEIRS.dat away,
        // which lets a test call this method again.
        std::filesystem::copy_file(Path("DATA.dat"), Path("THEIRS.dat"));
        core::CardFile theirs = NewBook("THEIRS.dat");
        // The copy has to be loaded before the edit, because Remove looks for names among the
        // records already in the book.
        EXPECT_TRUE(testing_support::Loaded(theirs.Load()));
        edit(theirs);
        ASSERT_TRUE(testing_support::Written(theirs.Save(core::BookPassword())));
        // The rename replaces DATA.dat in one step, so the book under test finds either the old
        // file or the complete new one.
        std::filesystem::rename(Path("THEIRS.dat"), Path("DATA.dat"));
        // Saving over the copy can leave its former content under this name. Taking it away leaves
        // the directory to the files of the book under test; remove does not mind when there is
        // none.
        std::filesystem::remove(Path("THEIRS.$$$"));
    }

    // Lists the bare file names in the merged folder. A folder that does not exist counts as
    // empty, since the directory iterator would throw on it. The order of the entries is not
    // defined, so a test may use merged[0] only after checking that there is exactly one.
    std::vector<std::string> Merged() const {
        std::vector<std::string> names;
        if (!std::filesystem::is_directory(Path("merged"))) return names;
        for (const auto& entry : std::filesystem::directory_iterator(Path("merged"))) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

// The common start is a, b, c, d. Ours becomes "b ours", c, d, n, theirs a, "c theirs", "d
// theirs", m. What one side alone changed is taken over: "c theirs", "d theirs" and m come in, c
// and d go out, which are the 3 and 2 of the message. The a we removed does not return.
TEST_F(BookMergeTest, EachSidesChangesStayAndTheOtherVersionGoesToMerged) {
    WriteBook({"a", "b", "c", "d"});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    // Ours: a removed, b changed, n added.
    Remove(book, "a");
    Remove(book, "b");
    Add(book, "b ours");
    Add(book, "n");
    // Theirs: b removed (we changed it: ours stays), c changed, d changed as we did
    // not, m added.
    TheyEdit([](core::CardFile& theirs) {
        Remove(theirs, "b");
        Remove(theirs, "c");
        Add(theirs, "c theirs");
        Remove(theirs, "d");
        Add(theirs, "d theirs");
        Add(theirs, "m");
    });
    // Their bytes must be read before the save, which replaces DATA.dat; they are what the copy in
    // the merged folder has to equal.
    const Bytes theirs = ReadFileBytes(Path("DATA.dat"));
    messages.clear();

    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(book.Merged());
    const Names expected{"b ours", "c theirs", "d theirs", "m", "n"};
    EXPECT_EQ(NamesOf(book.Records), expected);
    // A fresh book reads the file back, so the merged list is proved on disk and not only in
    // memory.
    core::CardFile reread = NewBook();
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(NamesOf(reread.Records), expected);
    const std::vector<std::string> merged = Merged();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE(std::regex_match(merged[0], std::regex(R"(DATA\.conflict-\d{8}-\d{6}\.dat)")));
    EXPECT_EQ(ReadFileBytes(Path("merged/" + merged[0])), theirs);
    ASSERT_EQ(messages.size(), 1u);
    // The name of the kept copy is known only after the save, so the expected text is put together
    // from the entry found in the folder.
    EXPECT_EQ(messages[0].text,
              "Another program changed the data file since Kivrolen read it. Kivrolen merged that version into its "
              "book: 3 records came in, 2 records went out.\rThe other version is kept as\r" +
                  Path("merged/" + merged[0]));
    EXPECT_EQ(messages[0].caption, "INFORMATION");

    // What was merged is the base of the next merge: their next edit alone comes in.
    messages.clear();
    // Merged() speaks of the latest save: one that finds nothing to merge sets it back to false.
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_FALSE(book.Merged());
    EXPECT_TRUE(messages.empty());
    // By now m belongs to the base, so its absence from their file reads as a removal and takes it
    // out of ours. Measured against the first base of a, b, c, d, it would look like a record we
    // had added ourselves, and would stay.
    TheyEdit([](core::CardFile& again) { Remove(again, "m"); });
    Add(book, "o");
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(book.Merged());
    EXPECT_EQ(NamesOf(book.Records), (Names{"b ours", "c theirs", "d theirs", "n", "o"}));
    // The second merge adds a copy of its own and leaves the first one in the folder.
    EXPECT_EQ(Merged().size(), 2u);
}

TEST_F(BookMergeTest, WhileAWindowHoldsItsRecordsTheOtherVersionIsKeptAsideAndOursWritten) {
    WriteBook({"a", "b"});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    // The address stands for a window that shows this record. A merge that freed or replaced the
    // record would leave such a pointer dangling, so the test compares it again after the save.
    const core::CardRecord* shown = &book.Records.At(0);
    Add(book, "n");
    TheyEdit([](core::CardFile& theirs) {
        Remove(theirs, "a");
        Add(theirs, "m");
    });
    const Bytes theirs = ReadFileBytes(Path("DATA.dat"));
    {
        // The hold lasts as long as this block, so it covers this one save.
        core::CardFile::MergeHold hold(book);
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    // Without the merge neither of their changes arrives: a is still there and m is not.
    EXPECT_FALSE(book.Merged());
    EXPECT_EQ(&book.Records.At(0), shown);
    EXPECT_EQ(NamesOf(book.Records), (Names{"a", "b", "n"}));
    core::CardFile reread = NewBook();
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(NamesOf(reread.Records), (Names{"a", "b", "n"}));
    EXPECT_TRUE(Merged().empty());
    std::vector<Bytes> kept;
    // The copy lies beside the book this time. rfind with position 0 can match only at the start
    // of the name, so it works as a prefix test. Comparing the whole list proves that there is
    // exactly one such file and that it holds their bytes.
    for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
        if (entry.path().filename().string().rfind("DATA.conflict-", 0) == 0) kept.push_back(ReadFileBytes(entry.path().string()));
    }
    EXPECT_EQ(kept, std::vector<Bytes>{theirs});
}

// With no edit of ours there is nothing to lose: their file stays byte for byte, no copy is made
// and no message appears. The book in memory still has a and b as its base.
TEST_F(BookMergeTest, WithoutAChangeOfOursTheirVersionStandsAndNothingIsWritten) {
    WriteBook({"a", "b"});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    TheyEdit([](core::CardFile& theirs) { Add(theirs, "c"); });
    const Bytes theirs = ReadFileBytes(Path("DATA.dat"));
    messages.clear();
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_FALSE(book.Merged());
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), theirs);
    EXPECT_TRUE(Merged().empty());
    EXPECT_TRUE(messages.empty());
    // A change of ours later merges against the version this run read.
    Remove(book, "a");
    // Against the base a, b their c is an addition and comes in, while our removal of a holds,
    // which gives b and c. Had the save before moved the base to a, b, c, the c missing from our
    // records would now count as our own removal.
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(book.Merged());
    EXPECT_EQ(NamesOf(book.Records), (Names{"b", "c"}));
}

TEST_F(BookMergeTest, RecordsThatGoOutAreFoundAmongTheHiddenOnes) {
    WriteBook({"a", "b"});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    core::CardCollection hidden(1, 1);
    // Index 1 is b, as the book is ordered by name. Remove hands over the record instead of
    // freeing it, so the same record can go on to the hidden collection.
    std::unique_ptr<core::CardRecord> b = book.Records.Remove(1);
    hidden.Insert(b);
    TheyEdit([](core::CardFile& theirs) { Remove(theirs, "b"); });
    Add(book, "n");
    // The hidden records are passed along as part of the book. Their removal of b therefore has to
    // reach into that collection too, and the count of 0 below proves that it did.
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword(), {}, &hidden)));
    EXPECT_EQ(NamesOf(book.Records), (Names{"a", "n"}));
    EXPECT_EQ(hidden.Count(), 0);
}

TEST_F(BookMergeTest, AnEncryptedVersionOpensWithTheBooksKeyAndOneUnderAnotherPasswordIsKeptAside) {
    WriteBook({"a"});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    // BookPassword() is one state shared by all books of the process. Setting key and flag here
    // makes the following save encrypt a file that was loaded as plain.
    core::BookPassword().Key = CheapKey("Secret");
    core::BookPassword().PasswordRequired = true;
    Add(book, "ours");
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    // The same book, encrypted with the same key, edited elsewhere: merged.
    {
        std::filesystem::copy_file(Path("DATA.dat"), Path("THEIRS.dat"));
        core::CardFile theirs = NewBook("THEIRS.dat");
        // The one answer is for the load of THEIRS.dat, which has to ask for the password.
        answers = {"Secret"};
        EXPECT_TRUE(testing_support::Loaded(theirs.Load()));
        ASSERT_EQ(theirs.Status, core::CardFile::StatusIdle);
        Add(theirs, "theirs");
        ASSERT_TRUE(testing_support::Written(theirs.Save(core::BookPassword())));
        std::filesystem::rename(Path("THEIRS.dat"), Path("DATA.dat"));
    }
    Add(book, "ours again");
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(book.Merged());
    EXPECT_EQ(NamesOf(book.Records), (Names{"a", "ours", "ours again", "theirs"}));

    // Under another password it cannot be read: kept beside the book, ours saved.
    const Bytes ours = ReadFileBytes(Path("DATA.dat"));
    {
        core::CardFile stranger = NewBook("OTHER.dat");
        // This replaces the shared key, so the stranger's file is written under a password that
        // the book under test does not have.
        core::BookPassword().Key = CheapKey("Another");
        core::BookPassword().PasswordRequired = true;
        Add(stranger, "stranger");
        ASSERT_TRUE(testing_support::Written(stranger.Save(core::BookPassword())));
    }
    // The key of the book must be back in force before its next save; otherwise that save would
    // use the other password and could read the stranger's file.
    core::BookPassword().Key = CheapKey("Secret");
    core::BookPassword().PasswordRequired = true;
    std::filesystem::rename(Path("OTHER.dat"), Path("DATA.dat"));
    messages.clear();
    Add(book, "last");
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_FALSE(book.Merged());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("keeps the other version as"), std::string::npos);
}

// A save with nothing to change writes nothing, whatever it is asked: the file keeps
// its time and its inode; a change, or the same content under another password, is
// written.
TEST_F(BookMergeTest, ASaveOfTheSameContentWritesNothing) {
    WriteBook({"a", "b"});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    struct stat before {};
    ASSERT_EQ(::stat(Path("DATA.dat").c_str(), &before), 0);
    // Inode and nanoseconds are both compared, because a file replaced within one tick of the
    // clock would show only in its inode. The lambda holds `before` by reference, so each later
    // stat into it sets a new point of comparison.
    auto unchanged = [&] {
        struct stat now {};
        EXPECT_EQ(::stat(Path("DATA.dat").c_str(), &now), 0);
        return now.st_ino == before.st_ino && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    };
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(unchanged());
    // A record changed and changed back is the same content.
    book.Records.At(0).Fields[1] = "z";
    book.Records.At(0).Fields[1] = "a";
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(std::filesystem::exists(Path("DATA.$$$")));
    // The order is content.
    std::unique_ptr<core::CardRecord> first = book.Records.Remove(0);
    // InsertAt puts the record at the given place rather than where its key belongs, so the order
    // becomes b, a with the same two records.
    book.Records.InsertAt(1, first);
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_FALSE(unchanged());
    // A new reference is taken after each expected write. Without it the next check for a change
    // would hold because of the earlier write and prove nothing.
    ASSERT_EQ(::stat(Path("DATA.dat").c_str(), &before), 0);
    // So is the key range.
    book.SetKeyRange(2, 2);
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_FALSE(unchanged());
    ASSERT_EQ(::stat(Path("DATA.dat").c_str(), &before), 0);
    // And the password.
    core::BookPassword().Key = CheapKey("Secret");
    core::BookPassword().PasswordRequired = true;
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_FALSE(unchanged());
    ASSERT_EQ(::stat(Path("DATA.dat").c_str(), &before), 0);
    // The save before has put the new key into the file, so the same content under the same key
    // leaves nothing to write again.
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(messages.empty());
}

// The version both started from is the book as loaded, however ours changes it
// afterwards: a record changed in place is one of ours, not theirs to bring back, and
// a book moved after its load keeps that version.
TEST_F(BookMergeTest, TheBaseIsTheBookAsLoadedThoughChangedInPlaceOrMoved) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "in place");
        WriteBook({"a", "b", "c"});
        core::CardFile loaded = NewBook();
        ASSERT_TRUE(testing_support::Loaded(loaded.Load()));
        // The optional stays empty in the first round and receives the book in the second. `ours`
        // then names whichever object holds the book, and `loaded` is not touched after the move.
        std::optional<core::CardFile> movedBook;
        if (moved) movedBook.emplace(std::move(loaded));
        core::CardFile& ours = moved ? *movedBook : loaded;
        // as_const selects the reading access, so the line after it is the first that asks these
        // records for something it can change.
        ASSERT_EQ(std::as_const(ours.Records).At(0).Field(1), "a");
        ours.Records.At(0).Fields[1] = "a ours";
        TheyEdit([](core::CardFile& theirs) { Remove(theirs, "b"); });
        ASSERT_TRUE(testing_support::Written(ours.Save(core::BookPassword())));
        EXPECT_TRUE(ours.Merged());
        // The base is a, b, c. Their file lacks b, so b goes; their a is unchanged, so our edit of
        // it stands. Had the base followed the edit to "a ours", their a would look like a new
        // record and come in beside ours.
        EXPECT_EQ(NamesOf(ours.Records), (Names{"a ours", "c"}));
    }
}

// A full book takes what it can; the other version then stays beside the book, to be
// offered again, rather than in the merged folder.
TEST_F(BookMergeTest, AFullBookKeepsTheOtherVersionBesideIt) {
    {
        core::CardFile writer = NewBook();
        // One place is left free. "ours" takes it before the save, so their one new record finds
        // no room, and the message tells of 0 records in and 0 out.
        for (int i = 0; i < core::CardCollection::MaxCount - 1; ++i) Add(writer, "r" + std::to_string(i));
        ASSERT_TRUE(testing_support::Written(writer.Save(core::BookPassword())));
    }
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    Add(book, "ours");
    TheyEdit([](core::CardFile& theirs) { Add(theirs, "theirs"); });
    messages.clear();
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(book.Records.Count(), core::CardCollection::MaxCount);
    EXPECT_TRUE(Merged().empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "WARNING");
    EXPECT_NE(messages[0].text.find("0 records came in, 0 records went out.\rThe book is full"), std::string::npos)
        << messages[0].text;
    bool beside = false;
    // The copy is looked for in the work directory itself, as the merged folder has to stay empty
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(workDir.path())) {
        beside |= entry.path().filename().string().rfind("DATA.conflict-", 0) == 0;
    }
    EXPECT_TRUE(beside);
}

}  // namespace
