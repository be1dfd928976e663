// The copies of the book that sync engines leave beside it: found by their names,
// merged two-way, moved into the merged folder.
#include "core/conflict_copies.h"

#include "book_test_support.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;

TEST(ConflictCopyName, EachEnginesPatternAndNothingElse) {
    // The book is given with its full path, the candidates as bare file names, so only the stem
    // and extension of the path can take part in the match.
    const std::string book = "/home/me/Kivrolen/DATA.dat";
    struct Case {
        const char* name;
        bool copy;
    };
    // The rows marked false include near misses: a device part that is short and in lower case,
    // something after .dat, a longer stem. A date without a time passes only when a name stands
    // before "conflicted copy".
    const Case cases[] = {
        {"DATA.sync-conflict-20261203-141516-ABCDEF7.dat", true},           // Syncthing
        {"DATA (conflicted copy 2026-12-03 141516).dat", true},              // Nextcloud
        {"DATA (Ann's conflicted copy 2026-12-03).dat", true},               // Dropbox, the user's name
        {"DATA (Ann's MacBook Pro's conflicted copy 2026-12-03).dat", true},  // the machine's name
        {"DATA.conflict-20261203-141516.dat", true},                         // ours
        {"DATA.conflict-20261203-141516-2.dat", true},
        {"DATA.dat", false},
        {"DATA.$$$", false},
        {"DATA.sync-conflict-20261203-141516-abc.dat", false},
        {"DATA.sync-conflict-20261203-141516-ABCDEF7.dat.tmp", false},
        {"DATA (conflicted copy 2026-12-03).dat", false},
        {"OTHER.sync-conflict-20261203-141516-ABCDEF7.dat", false},
        {"DATAX (conflicted copy 2026-12-03 141516).dat", false},
        {"DATA.conflict-x.csv", false},
    };
    for (const Case& c : cases) EXPECT_EQ(core::IsConflictCopyName(book, c.name), c.copy) << c.name;
    // A stem with the characters a pattern treats as its own.
    EXPECT_TRUE(core::IsConflictCopyName("/b/my (1)+.dat", "my (1)+ (conflicted copy 2026-12-03 141516).dat"));
    // Read as a pattern, (1)+ would be a run of ones without brackets. Taken literally, as it must
    // be, the stem with (11) belongs to another book.
    EXPECT_FALSE(core::IsConflictCopyName("/b/my (1)+.dat", "my (11)+ (conflicted copy 2026-12-03 141516).dat"));
}

class ConflictCopiesTest : public BookTest {
protected:
    // Writes a book without a password, since NewBook clears the one in force; a test that needs
    // one has to set it after this call. The records share a Date and differ only in their second
    // field.
    void WriteBook(const std::string& name, const std::vector<std::string>& names) {
        core::CardFile writer = NewBook(name);
        for (const std::string& n : names) {
            auto record = MakeRecord(Card("25/01/01", {n}));
            writer.Insert(record);
        }
        ASSERT_TRUE(testing_support::Written(writer.Save(core::BookPassword())));
    }
};

TEST_F(ConflictCopiesTest, FoundBesideTheBookMergedTwoWayAndMovedAside) {
    WriteBook("DATA.dat", {"a", "b"});
    WriteBook("DATA.sync-conflict-20261203-141516-ABCDEF7.dat", {"a", "c", "c"});
    WriteBook("DATA (conflicted copy 2026-12-03 141516).dat", {"c", "d"});
    WriteBook("NOTES.dat", {"x"});
    std::filesystem::create_directory(Path("DATA.conflict-20261203-141516.dat"));  // no regular file
    const std::vector<std::string> copies = core::FindConflictCopies(Path("DATA.dat"));
    // The result is sorted by name, and a space sorts before a dot, so the "(conflicted copy" file
    // is merged first. The numbers expected in `added` depend on that order.
    EXPECT_EQ(copies, (std::vector<std::string>{Path("DATA (conflicted copy 2026-12-03 141516).dat"),
                                                Path("DATA.sync-conflict-20261203-141516-ABCDEF7.dat")}));

    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    std::vector<int> added;
    for (const std::string& copy : copies) {
        // Equal records are paired one to one. After the first copy the book holds a single c, so
        // of the two in the second copy one finds its partner and the other is added.
        const core::CopyMerge merge = core::MergeCopy(book, nullptr, copy);
        EXPECT_EQ(merge.read, core::CopyRead::Read);
        added.push_back(merge.added);
        // Moving comes after merging, as the copy is read from its old place. The test never
        // creates the merged folder, so the move has to make it.
        EXPECT_EQ(core::MoveToMerged(book.FileName, copy), Path("merged/" + copy.substr(copy.rfind('/') + 1)));
    }
    // c and d from the first; from the second the second c: nothing removed.
    EXPECT_EQ(added, (std::vector<int>{2, 1}));
    std::vector<std::string> names;
    for (int i = 0; i < book.Records.Count(); ++i) names.push_back(book.Records.At(i).Field(1));
    // All the records have the same Date, so their order in the book says nothing here; sorting
    // leaves only the contents to compare.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "c", "d"}));
    EXPECT_TRUE(core::FindConflictCopies(Path("DATA.dat")).empty());
    // A name taken in the merged folder is not replaced.
    WriteBook("DATA (conflicted copy 2026-12-03 141516).dat", {"e"});
    // The number starts at 2 and goes before the extension, so the file is still a .dat.
    EXPECT_EQ(core::MoveToMerged(book.FileName, Path("DATA (conflicted copy 2026-12-03 141516).dat")),
              Path("merged/DATA (conflicted copy 2026-12-03 141516)-2.dat"));
}

TEST_F(ConflictCopiesTest, ACopyUnderAnotherPasswordOrDamagedIsNotMerged) {
    WriteBook("DATA.dat", {"a"});
    {
        core::CardFile locked = NewBook("DATA.conflict-20261203-141516.dat");
        // The key is set after NewBook, which would have cleared it, and before Save, which is
        // handed the password in force.
        core::BookPassword().Key = CheapKey("Another");
        core::BookPassword().PasswordRequired = true;
        auto record = MakeRecord(Card("25/01/01", {"secret"}));
        locked.Insert(record);
        ASSERT_TRUE(testing_support::Written(locked.Save(core::BookPassword())));
    }
    WriteFileBytes(Path("DATA.conflict-20261203-141517.dat"), {1, 2, 3});
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    // Set only after Load, which starts from no password. The book now has a key other than the
    // one the copy was saved under, so the copy counts as Locked and not as Damaged.
    core::BookPassword().Key = CheapKey("Secret");
    core::BookPassword().PasswordRequired = true;
    EXPECT_EQ(core::MergeCopy(book, nullptr, Path("DATA.conflict-20261203-141516.dat")).read, core::CopyRead::Locked);
    EXPECT_EQ(core::MergeCopy(book, nullptr, Path("DATA.conflict-20261203-141517.dat")).read, core::CopyRead::Damaged);
    // Neither failed merge may leave anything behind: the one record is the book's own.
    EXPECT_EQ(book.Records.Count(), 1);
}

}  // namespace
