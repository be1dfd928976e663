// The start on a book with a password: the pick lists sealed beside it and opened once
// the key exists, and a readable book where an encrypted one was.
#include <gtest/gtest.h>
#include <sodium.h>

#include <memory>
#include <optional>

#include "core/book_options.h"
#include "core/book_password.h"
#include "core/card_record.h"
#include "core/data_file_format.h"
#include "core/encrypted_layout.h"
#include "core/sealed_side_file.h"
#include "entry_aids/pick_list.h"
#include "program/book_start.h"
#include "program/program_state.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_in_files.h"
#include "tests/support/book_outcomes.h"

namespace {

using testing_support::Bytes;
using testing_support::ReadFileBytes;

constexpr const char* TypeText = "Zanzibar Platinum";
constexpr const char* CategoryText = "Quokka Holdings";
constexpr const char* ReadableBookText =
    "The data file is not encrypted, although this book had a password.\r"
    "Type the book password to encrypt it again, or press Cancel: the book is then neither shown nor saved.";

std::optional<core::BookKey> CheapKey(const char* password) {
    return core::BookKey::Make(core::SecureText(password), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                               crypto_pwhash_argon2id_MEMLIMIT_MIN);
}

// The encrypted layout's marker follows the 13-byte signature block.
bool IsEncryptedBook(const Bytes& file) {
    return file.size() > 15 && (file[13] | (file[14] << 8)) == core::EncryptedMarker;
}

void AddRecord(core::CardFile& book, const std::string& type, const std::string& category) {
    auto record = std::make_unique<core::CardRecord>();
    record->Fields = {"25/01/01", "Site", type, category, "", "", "", "", "", ""};
    ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
}

class SealedStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::RegisterCoreStoredTypes();
        presenter_.emplace([this](const platform::Message& message) {
            boxes.push_back(message.text);
            if (message.buttons == platform::MessageButtons::Ok) return platform::MessageResult::Ok;
            return boxAnswer;
        });
        entry_.emplace([this]() -> std::optional<core::SecureText> {
            ++prompts;
            if (typed.empty()) return std::nullopt;
            const std::string next = typed.front();
            typed.erase(typed.begin());
            return core::SecureText(next);
        });
    }

    std::optional<platform::ScopedMessagePresenter> presenter_;
    std::optional<core::ScopedPasswordEntry> entry_;

    // A book with a password ("pw") whose record has the distinctive Type and Category,
    // and its lists, as the program leaves them at exit; in a state of its own.
    static void WriteEncryptedFolder() {
        program::ProgramState writing;
        core::RegisterCoreStoredTypes();  // a state of its own: a program of its own
        core::CardFile book(true, false, 1);
        core::BookPassword().Key = CheapKey("pw");
        core::BookPassword().PasswordRequired = true;
        AddRecord(book, TypeText, CategoryText);
        entry_aids::MergePickListsFromBook(book);
        for (const platform::FileOutcome& outcome : entry_aids::SavePickLists()) {
            ASSERT_EQ(outcome.status, platform::FileStatus::Written);
        }
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    // A readable book in its place (an old copy a sync engine restored).
    static void WriteReadableBook() {
        program::ProgramState writing;
        core::RegisterCoreStoredTypes();  // a state of its own: a program of its own
        core::CardFile book(true, false, 1);
        AddRecord(book, "Old Type", "Old Category");
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }

    testing_support::TempWorkDir workDir;
    std::vector<std::string> boxes;
    platform::MessageResult boxAnswer = platform::MessageResult::Ok;
    std::vector<std::string> typed;
    int prompts = 0;
};

TEST_F(SealedStartTest, TheListsAreSealedAndOpenedOnceTheKeyExists) {
    WriteEncryptedFolder();
    for (const char* list : {"LIST1.cmb", "LIST2.cmb"}) {
        const Bytes bytes = ReadFileBytes(workDir.file(list));
        EXPECT_TRUE(core::IsSealedSideFile(bytes)) << list;
        EXPECT_FALSE(testing_support::HoldsText(bytes, TypeText)) << list;
        EXPECT_FALSE(testing_support::HoldsText(bytes, CategoryText)) << list;
        EXPECT_FALSE(testing_support::HoldsText(bytes, "Unknown")) << list;
    }
    // A reader of the plain layout sees a damaged list: it starts with the defaults.
    {
        platform::InStream in(ReadFileBytes(workDir.file("LIST1.cmb")));
        EXPECT_EQ(entry_aids::ReadPickItems(in).outcome.status, platform::FileStatus::Damaged);
    }

    typed = {"pw"};
    program::StartedBook started = program::StartBook();
    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(started.pickLists[0].status, platform::FileStatus::Read);
    EXPECT_TRUE(entry_aids::PickListNumber(1).allItems.count(TypeText));
    EXPECT_TRUE(entry_aids::PickListNumber(2).selectedItems.count(CategoryText));
    EXPECT_EQ(core::CurrentOptions().PasswordCheckState, 1);
}

// The prompt cancelled, or three wrong passwords: the lists could not be opened and
// no file of the folder changes, not even at exit.
TEST_F(SealedStartTest, WithoutThePasswordEveryFileStaysByteForByte) {
    WriteEncryptedFolder();
    const Bytes list1 = ReadFileBytes(workDir.file("LIST1.cmb"));
    const Bytes list2 = ReadFileBytes(workDir.file("LIST2.cmb"));
    const Bytes data = ReadFileBytes(workDir.file("DATA.dat"));
    for (const std::vector<std::string>& answers : {std::vector<std::string>{}, {"a", "b", "c"}}) {
        SCOPED_TRACE(answers.size());
        program::ProgramState run;
        core::RegisterCoreStoredTypes();  // a state of its own: a program of its own
        typed = answers;
        program::StartedBook started = program::StartBook();
        EXPECT_EQ(started.loaded.value, core::LoadResult::Refused);
        EXPECT_EQ(entry_aids::PickListNumber(1).allItems, entry_aids::PickItems{"Unknown"});
        static_cast<void>(entry_aids::SavePickLists());
        EXPECT_TRUE(testing_support::Written(started.book->Save(core::BookPassword())));
        EXPECT_EQ(ReadFileBytes(workDir.file("LIST1.cmb")), list1);
        EXPECT_EQ(ReadFileBytes(workDir.file("LIST2.cmb")), list2);
        EXPECT_EQ(ReadFileBytes(workDir.file("DATA.dat")), data);
    }
}

// A readable book where the sealed lists say the book had a password: a box, then the
// password, checked against a sealed list; Cancel or three wrong tries show nothing
// and save nothing.
TEST_F(SealedStartTest, AReadableBookInPlaceOfAnEncryptedOneAsksForThePassword) {
    struct Case {
        const char* name;
        platform::MessageResult answer;
        std::vector<std::string> typed;
        bool encryptedAgain;
    };
    const Case cases[] = {
        {"Cancel", platform::MessageResult::Cancel, {}, false},
        {"three wrong", platform::MessageResult::Ok, {"x", "y", "z"}, false},
        {"the password", platform::MessageResult::Ok, {"wrong", "pw"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteEncryptedFolder();
        WriteReadableBook();
        const Bytes readable = ReadFileBytes(workDir.file("DATA.dat"));
        program::ProgramState run;
        core::RegisterCoreStoredTypes();  // a state of its own: a program of its own
        boxes.clear();
        boxAnswer = c.answer;
        typed = c.typed;
        program::StartedBook started = program::StartBook();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), ReadableBookText);
        EXPECT_TRUE(testing_support::Written(started.book->Save(core::BookPassword())));
        if (!c.encryptedAgain) {
            EXPECT_EQ(started.loaded.value, core::LoadResult::Refused);
            EXPECT_EQ(started.book->Records.Count(), 0);
            EXPECT_EQ(ReadFileBytes(workDir.file("DATA.dat")), readable);
            continue;
        }
        EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
        ASSERT_EQ(started.book->Records.Count(), 1);
        EXPECT_TRUE(core::BookPassword().PasswordRequired);
        // The lists opened with the same key, and the book is encrypted again.
        EXPECT_TRUE(entry_aids::PickListNumber(1).allItems.count(TypeText));
        EXPECT_TRUE(IsEncryptedBook(ReadFileBytes(workDir.file("DATA.dat"))));
        EXPECT_TRUE(IsEncryptedBook(ReadFileBytes(workDir.file("DATA.$$$"))));
    }
}

// Only the options say the book had a password: nothing to check against, so the
// password is typed twice.
TEST_F(SealedStartTest, WhenOnlyTheOptionsSaySoThePasswordIsConfirmed) {
    struct Case {
        const char* name;
        std::vector<std::string> typed;
        bool encryptedAgain;
    };
    const Case cases[] = {
        {"confirmed", {"fresh", "fresh"}, true},
        {"never confirmed", {"fresh", "Fresh", "fresh ", "frsh"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteReadableBook();
        const Bytes readable = ReadFileBytes(workDir.file("DATA.dat"));
        program::ProgramState run;
        core::RegisterCoreStoredTypes();  // a state of its own: a program of its own
        core::CurrentOptions().PasswordCheckState = 1;
        boxes.clear();
        typed = c.typed;
        program::StartedBook started = program::StartBook();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), ReadableBookText);
        EXPECT_EQ(started.loaded.value, c.encryptedAgain ? core::LoadResult::Loaded : core::LoadResult::Refused);
        EXPECT_TRUE(testing_support::Written(started.book->Save(core::BookPassword())));
        EXPECT_EQ(IsEncryptedBook(ReadFileBytes(workDir.file("DATA.dat"))), c.encryptedAgain);
        if (!c.encryptedAgain) {
            EXPECT_EQ(ReadFileBytes(workDir.file("DATA.dat")), readable);
        }
        if (c.encryptedAgain) {
            ASSERT_TRUE(core::BookPassword().Key);
            EXPECT_TRUE(core::BookPassword().Key->matches(core::SecureText("fresh")));
        }
    }
}

// A book that never had a password starts as ever, and lists written before the
// password are sealed by the first encrypted save.
TEST_F(SealedStartTest, ReadableListsAreSealedAtTheFirstEncryptedSave) {
    {
        program::ProgramState writing;
        core::RegisterCoreStoredTypes();  // a state of its own: a program of its own
        core::CardFile book(true, false, 1);
        AddRecord(book, TypeText, CategoryText);
        entry_aids::MergePickListsFromBook(book);
        static_cast<void>(entry_aids::SavePickLists());
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    EXPECT_TRUE(testing_support::HoldsText(ReadFileBytes(workDir.file("LIST1.cmb")), TypeText));
    program::StartedBook started = program::StartBook();
    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(entry_aids::SealReadablePickLists());  // no key: nothing to do

    core::BookPassword().Key = CheapKey("pw");
    core::BookPassword().PasswordRequired = true;
    ASSERT_TRUE(testing_support::Written(started.book->Save(core::BookPassword())));
    const std::optional<entry_aids::PickListOutcomes> sealed = entry_aids::SealReadablePickLists();
    ASSERT_TRUE(sealed);
    EXPECT_EQ((*sealed)[0].status, platform::FileStatus::Written);
    EXPECT_FALSE(testing_support::HoldsText(ReadFileBytes(workDir.file("LIST1.cmb")), TypeText));
    EXPECT_FALSE(testing_support::HoldsText(ReadFileBytes(workDir.file("LIST2.cmb")), CategoryText));
    EXPECT_FALSE(entry_aids::SealReadablePickLists());  // written once
}

// A damaged sealed list is a damaged list: the defaults and the book's values, and the
// exit writes it anew.
TEST_F(SealedStartTest, ADamagedSealedListIsTreatedAsADamagedOne) {
    WriteEncryptedFolder();
    Bytes list = ReadFileBytes(workDir.file("LIST1.cmb"));
    list[list.size() / 2] ^= 1;
    testing_support::WriteFileBytes(workDir.file("LIST1.cmb"), list);
    typed = {"pw"};
    program::StartedBook started = program::StartBook();
    EXPECT_EQ(started.loaded.value, core::LoadResult::Loaded);
    EXPECT_EQ(started.pickLists[0].status, platform::FileStatus::Damaged);
    EXPECT_EQ(started.pickLists[1].status, platform::FileStatus::Read);
    EXPECT_EQ(entry_aids::PickListNumber(1).allItems, (entry_aids::PickItems{TypeText, "Unknown"}));
    EXPECT_EQ(entry_aids::SavePickLists()[0].status, platform::FileStatus::Written);
    EXPECT_TRUE(core::IsSealedSideFile(ReadFileBytes(workDir.file("LIST1.cmb"))));
}

}  // namespace
