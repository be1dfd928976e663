// Nothing of a book with a password is readable from what the program writes beside it:
// sealed side files, the backup after a password change, conflict copies, the book
// that replaces a damaged one, and the book read again after a lock.
#include <regex>

#include "book_test_support.h"
#include "core/encrypted_layout.h"
#include "core/sealed_side_file.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;
using core::SideFileKind;
using core::UnsealOutcome;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(SealedSideFileTest, OpensOnlyUnderTheBookKeyAndItsOwnKind) {
    std::optional<core::BookKey> key = CheapKey("Secret");
    std::optional<core::BookKey> other = CheapKey("Secret");  // another salt
    ASSERT_TRUE(key && other);
    const Bytes plain = AsBytes("Kivrolen side file Visa Platinum");
    std::optional<Bytes> sealed = core::SealSideFile(plain, SideFileKind::PickList1, *key);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(core::IsSealedSideFile(*sealed));
    EXPECT_FALSE(core::IsSealedSideFile(plain));
    // As a 16-bit count the marker is negative: a plain reader finds a broken header.
    EXPECT_LT(static_cast<int16_t>((*sealed)[0] | ((*sealed)[1] << 8)), 0);
    EXPECT_FALSE(Reveals(*sealed, "Visa Platinum"));
    ASSERT_TRUE(core::SealedSideFileParameters(*sealed));
    EXPECT_EQ(core::SealedSideFileParameters(*sealed)->salt, key->parameters().salt);

    Bytes opened;
    EXPECT_EQ(core::UnsealSideFile(*sealed, SideFileKind::PickList1, *key, opened), UnsealOutcome::Opened);
    EXPECT_EQ(opened, plain);
    EXPECT_EQ(core::UnsealSideFile(*sealed, SideFileKind::PickList2, *key, opened), UnsealOutcome::WrongKey);
    EXPECT_EQ(core::UnsealSideFile(*sealed, SideFileKind::PickList1, *other, opened), UnsealOutcome::WrongKey);
    EXPECT_TRUE(opened.empty());
    // The book key itself opens nothing: each kind of file has its own subkey.
    std::optional<core::BookKey> sub = key->subkey(static_cast<uint64_t>(SideFileKind::PickList1));
    ASSERT_TRUE(sub);
    {
        core::BookKey::Access a(*key), b(*sub);
        EXPECT_NE(sodium_memcmp(a.bytes(), b.bytes(), core::BookKeySize), 0);
    }

    struct Case {
        const char* name;
        std::function<Bytes(Bytes)> damage;
    };
    const Case cases[] = {
        {"a byte of the chunk", [](Bytes f) { f[f.size() / 2] ^= 1; return f; }},
        {"the salt", [](Bytes f) { f[20] ^= 1; return f; }},
        {"cut short", [](Bytes f) { f.resize(f.size() - 1); return f; }},
        {"only the marker", [](Bytes f) { f.resize(2); return f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::UnsealSideFile(c.damage(*sealed), SideFileKind::PickList1, *key, opened),
                  UnsealOutcome::Damaged);
        EXPECT_TRUE(opened.empty());
    }
}

class SealedBookTest : public BookTest {
protected:
    // Saves `names` (one record each) under a cheap key of `password`; the key stays in force.
    core::CardFile SaveBook(const std::vector<std::string>& names, const std::string& password) {
        core::CardFile book = NewBook();
        core::BookPassword().Key = CheapKey(password);
        core::BookPassword().PasswordRequired = true;
        for (const std::string& name : names) {
            auto record = MakeRecord(Card("25/01/01", {name}));
            book.Insert(record);
        }
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        return book;
    }
    // The Locked Destinations of `name` opened with `password`; none when it does not open.
    std::optional<std::vector<std::string>> Opened(const std::string& name, const std::string& password) {
        std::optional<core::BookKey> kept = std::move(core::BookPassword().Key);
        const bool required = core::BookPassword().PasswordRequired;
        answers = {password};
        core::CardFile book = NewBook(name);
        const core::LoadResult result = book.Load().value;
        answers.clear();
        messages.clear();
        core::BookPassword().Key = std::move(kept);
        core::BookPassword().PasswordRequired = required;
        if (result != core::LoadResult::Loaded) return std::nullopt;
        std::vector<std::string> names;
        for (int i = 0; i < book.Records.Count(); ++i) names.push_back(book.Records.At(i).Field(1));
        return names;
    }
};

// After a password change the backup is written under the new key at once: the old
// password opens nothing in the folder.
TEST_F(SealedBookTest, APasswordChangeWritesTheBackupUnderTheNewKey) {
    SaveBook({"Old Bank"}, "old");
    {
        // The next run: its first save makes the file under the old key the backup.
        answers = {"old"};
        core::CardFile book = NewBook();
        ASSERT_EQ(book.Load().value, core::LoadResult::Loaded);
        auto record = MakeRecord(Card("25/02/02", {"New Bank"}));
        book.Insert(record);
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        ASSERT_EQ(Opened("DATA.$$$", "old"), (std::vector<std::string>{"Old Bank"}));
        std::optional<core::BookKey> previous = std::move(core::BookPassword().Key);
        core::BookPassword().Key = CheapKey("new");
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        ASSERT_TRUE(testing_support::Written(book.EncryptBackup(core::BookPassword(), &*previous)));
    }
    EXPECT_EQ(Opened("DATA.$$$", "new"), (std::vector<std::string>{"Old Bank"}));
    EXPECT_EQ(Opened("DATA.$$$", "old"), std::nullopt);
    EXPECT_EQ(Opened("DATA.dat", "old"), std::nullopt);
    EXPECT_TRUE(Opened("DATA.dat", "new"));
}

// A backup that is readable (the password was set in this run after a save) is
// encrypted too; one under a key nobody holds any more is left as it is.
TEST_F(SealedBookTest, AReadableBackupIsEncryptedAndAForeignOneLeftAlone) {
    {
        core::CardFile plain = NewBook();
        auto record = MakeRecord(Card("25/01/01", {"Plain Bank"}));
        plain.Insert(record);
        EXPECT_TRUE(testing_support::Written(plain.Save(core::BookPassword())));
    }
    core::CardFile book = NewBook();
    ASSERT_EQ(book.Load().value, core::LoadResult::Loaded);
    auto added = MakeRecord(Card("25/02/02", {"New Bank"}));
    book.Insert(added);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));  // the readable file is now the backup
    core::BookPassword().Key = CheapKey("new");
    core::BookPassword().PasswordRequired = true;
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    // Readable: it opens whatever is typed.
    ASSERT_EQ(Opened("DATA.$$$", "anything"), (std::vector<std::string>{"Plain Bank"}));
    ASSERT_TRUE(testing_support::Written(book.EncryptBackup(core::BookPassword(), nullptr)));
    EXPECT_EQ(Opened("DATA.$$$", "anything"), std::nullopt);
    EXPECT_EQ(Opened("DATA.$$$", "new"), (std::vector<std::string>{"Plain Bank"}));

    // Under a key this run never held: nothing to rewrite.
    const Bytes before = ReadFileBytes(Path("DATA.$$$"));
    std::optional<core::BookKey> stranger = CheapKey("stranger");
    core::BookPassword().Key = CheapKey("newer");
    ASSERT_TRUE(testing_support::Written(book.EncryptBackup(core::BookPassword(), &*stranger)));
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), before);
}

// The second chunk is damaged and the password was right: the damaged file is kept
// aside, and the book that replaces it is encrypted under the same key.
TEST_F(SealedBookTest, ABookThatReplacesADamagedOneIsEncryptedFromItsFirstSave) {
    SaveBook({"First", std::string(40000, 'n'), std::string(40000, 'm')}, "Secret");
    core::ClearBookPassword();
    Bytes file = ReadFileBytes(Path("DATA.dat"));
    const std::size_t secondChunk = 67 + core::ChunkSize + crypto_secretstream_xchacha20poly1305_ABYTES + 10;
    ASSERT_LT(secondChunk, file.size() - core::ChecksumSize);
    file[secondChunk] ^= 0x40;
    // The checksum made again: the damage is found by the chunk, after the password.
    file.resize(file.size() - core::ChecksumSize);
    uint8_t sum[core::ChecksumSize];
    crypto_generichash(sum, sizeof sum, file.data(), file.size(), nullptr, 0);
    file.insert(file.end(), sum, sum + sizeof sum);
    WriteFileBytes(Path("DATA.dat"), file);

    answers = {"Secret"};
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Unreadable);
    EXPECT_EQ(prompts, 1);
    auto record = MakeRecord(Card("25/02/02", {"Replacement Visa"}));
    book.Insert(record);
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable")), file);
    EXPECT_EQ(Opened("DATA.dat", "anything"), std::nullopt);
    EXPECT_EQ(Opened("DATA.dat", "Secret"), (std::vector<std::string>{"Replacement Visa"}));
}

// Another program put a readable book in place: the copy kept of it is encrypted too.
TEST_F(SealedBookTest, TheKeptCopyOfAnotherVersionIsEncrypted) {
    core::CardFile book = SaveBook({"Ours"}, "Secret");
    std::optional<core::BookKey> key = std::move(core::BookPassword().Key);
    core::ClearBookPassword();
    {
        core::CardFile other = NewBook("OTHER.dat");
        auto record = MakeRecord(Card("25/03/03", {"Their Readable Bank"}));
        other.Insert(record);
        EXPECT_TRUE(testing_support::Written(other.Save(core::BookPassword())));
    }
    std::filesystem::rename(Path("OTHER.dat"), Path("DATA.dat"));
    core::BookPassword().Key = std::move(key);
    core::BookPassword().PasswordRequired = true;
    auto ours = MakeRecord(Card("25/04/04", {"Ours Later"}));
    book.Insert(ours);
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    std::string conflict;
    // Merged into ours, or kept beside it: the copy is encrypted either way.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(workDir.path())) {
        if (entry.path().filename().string().find(".conflict-") != std::string::npos) conflict = entry.path();
    }
    ASSERT_FALSE(conflict.empty());
    const std::string name = std::filesystem::relative(conflict, workDir.path()).string();
    EXPECT_FALSE(Reveals(ReadFileBytes(conflict), "Their Readable Bank"));
    EXPECT_EQ(Opened(name, "anything"), std::nullopt);
    EXPECT_EQ(Opened(name, "Secret"), (std::vector<std::string>{"Their Readable Bank"}));
}

// After a lock the book is read with the key in force, without a prompt; a readable
// book found in its place stays under the key.
TEST_F(SealedBookTest, AReloadReadsWithTheKeyAndKeepsItForAReadableFile) {
    core::CardFile book = SaveBook({"Kept"}, "Secret");
    EXPECT_EQ(book.Reload().value, core::LoadResult::Loaded);
    EXPECT_EQ(prompts, 0);
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "Kept");

    std::optional<core::BookKey> key = std::move(core::BookPassword().Key);
    core::ClearBookPassword();
    {
        core::CardFile readable = NewBook();
        auto record = MakeRecord(Card("25/03/03", {"Swapped In"}));
        readable.Insert(record);
        EXPECT_TRUE(testing_support::Written(readable.Save(core::BookPassword())));
    }
    core::BookPassword().Key = std::move(key);
    core::BookPassword().PasswordRequired = true;
    EXPECT_EQ(book.Reload().value, core::LoadResult::Loaded);
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(core::BookPassword().Key);
    EXPECT_TRUE(core::BookPassword().PasswordRequired);
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(Opened("DATA.dat", "anything"), std::nullopt);
    EXPECT_EQ(Opened("DATA.dat", "Secret"), (std::vector<std::string>{"Swapped In"}));
}

}  // namespace
