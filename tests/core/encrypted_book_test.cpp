// Books with a password are encrypted at rest: the layout, one key derivation per
// try, damage told apart from a wrong password, and nothing readable left beside them.
#include <filesystem>

#include "book_test_support.h"
#include "core/encrypted_layout.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;
using core::SecureText;

const char* const TryAgain = "Incorrect PASSWORD!\rTry again.";

// Offsets in a file written by the program (the signature block is 13 bytes).
constexpr std::size_t MarkerAt = 13, OpsAt = 15, MemAt = 19, SaltAt = 27, StreamHeaderAt = 43, ChunksAt = 67;
constexpr std::size_t FullChunk = core::ChunkSize + crypto_secretstream_xchacha20poly1305_ABYTES;

uint64_t LittleEndianAt(const Bytes& bytes, std::size_t at, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

// The file with its checksum made again: what a deliberate edit looks like.
Bytes Rechecksummed(Bytes file) {
    file.resize(file.size() - core::ChecksumSize);
    uint8_t sum[core::ChecksumSize];
    crypto_generichash(sum, sizeof sum, file.data(), file.size(), nullptr, 0);
    file.insert(file.end(), sum, sum + sizeof sum);
    return file;
}

// Three records whose Notes take about 150 KB, so that the records block needs
// three chunks, in an order no sorting would give.
const std::vector<std::vector<std::string>> BigCards = {
    Card("25/03/03", {"Zeta Bank", "Card", "Money", "zoe", "hunter2", "", "", "", std::string(60000, 'z')}),
    Card("25/01/01", {"Alpha Mail", "", "", "al", "s\xC3\xA9same", "p2", "p3", "26/01/01", std::string(60000, 'a')}),
    Card("25/02/02", {"Mid", "", "", "", "", "", "", "", std::string(30000, 'm')}),
};

class EncryptedBookTest : public BookTest {
protected:
    // Saves `cards`, in their order and with that key range, encrypted under a cheap
    // key of "Secret", then forgets the password as a restart does; answers the file.
    Bytes SaveEncrypted(const std::vector<std::vector<std::string>>& cards, uint8_t keyStart = 0,
                        uint8_t keyEnd = 0) {
        core::CardFile book(false, false, 1);
        book.SetKeyRange(keyStart, keyEnd);
        core::BookPassword().Key = CheapKey("Secret");
        core::BookPassword().PasswordRequired = true;
        book.FileName = Path("DATA.dat");
        for (const auto& fields : cards) {
            auto record = MakeRecord(fields);
            book.Insert(record, book.Records.Count());
        }
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        core::ClearBookPassword();
        messages.clear();
        return ReadFileBytes(Path("DATA.dat"));
    }
    core::CardFile Open(std::vector<std::optional<std::string>> typed) {
        answers = std::move(typed);
        prompts = 0;
        messages.clear();
        core::CardFile book = NewBook();
        // The tests look at what the load left: the records, the prompts, the messages.
        static_cast<void>(book.Load());
        return book;
    }
};

TEST_F(EncryptedBookTest, RoundTripsEveryFieldAndTheOrderWithoutRevealingThem) {
    const Bytes file = SaveEncrypted(BigCards, 2, 5);
    EXPECT_EQ(LittleEndianAt(file, 0, 2), core::SignatureMarker);
    EXPECT_EQ(file[11], 2);
    EXPECT_EQ(file[12], 5);
    EXPECT_EQ(LittleEndianAt(file, MarkerAt, 2), core::EncryptedMarker);
    EXPECT_EQ(LittleEndianAt(file, OpsAt, 4), crypto_pwhash_argon2id_OPSLIMIT_MIN);
    EXPECT_EQ(LittleEndianAt(file, MemAt, 8), crypto_pwhash_argon2id_MEMLIMIT_MIN);
    // Two full chunks, a shorter final one, the checksum.
    const std::size_t rest = file.size() - ChunksAt - 2 * FullChunk - core::ChecksumSize;
    EXPECT_GT(rest, crypto_secretstream_xchacha20poly1305_ABYTES);
    EXPECT_LT(rest, FullChunk);
    for (const char* text : {"Zeta Bank", "hunter2", "s\xC3\xA9same", "zzzzzzzzzzzz", "Money"}) {
        EXPECT_FALSE(Reveals(file, text)) << text;
    }

    core::CardFile book = Open({"Secret"});
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(FieldsOf(book.Records), BigCards);
    EXPECT_EQ(book.Rule().KeyStart, 2);
    EXPECT_EQ(book.Rule().KeyEnd, 5);
    EXPECT_TRUE(core::BookPassword().PasswordRequired);
    ASSERT_TRUE(core::BookPassword().Key);
    EXPECT_TRUE(std::equal(file.begin() + SaltAt, file.begin() + StreamHeaderAt,
                           core::BookPassword().Key->parameters().salt.begin()));

    // A save with nothing changed writes nothing; the next one after a change keeps
    // the key and its salt, and the stream header is fresh.
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), file);
    std::vector<std::vector<std::string>> fewer = FieldsOf(book.Records);
    fewer.pop_back();
    book.Records.Free(book.Records.Count() - 1);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    const Bytes again = ReadFileBytes(Path("DATA.dat"));
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + StreamHeaderAt, again.begin()));
    EXPECT_FALSE(std::equal(file.begin() + StreamHeaderAt, file.begin() + ChunksAt, again.begin() + StreamHeaderAt));
    EXPECT_EQ(FieldsOf(Open({"Secret"}).Records), fewer);
}

TEST_F(EncryptedBookTest, AnEmptyBookRoundTrips) {
    SaveEncrypted({});
    core::CardFile book = Open({"Secret"});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(book.Records.Count(), 0);
}

struct Damage {
    const char* name;
    std::function<Bytes(Bytes)> apply;
};

Bytes FlipAt(Bytes file, std::size_t at) {
    file[at] ^= 0x10;
    return file;
}

// Any damage is found: a header that cannot be read before the password is asked
// for, anything else by the checksum, which is checked while the first password typed
// is tried. Whatever was typed, the corruption message follows (never "Incorrect
// PASSWORD"), and the file is kept aside by the next save.
class DamagedEncryptedBookTest : public EncryptedBookTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedEncryptedBookTest, IsCorruptAfterOnePromptAtMostAndKeptAside) {
    const Bytes damaged = GetParam().apply(SaveEncrypted(BigCards));
    for (const char* typed : {"Wrong", "Secret"}) {
        WriteFileBytes(Path("DATA.dat"), damaged);
        core::CardFile book = Open({typed, typed, typed});
        EXPECT_LE(prompts, 1) << typed;
        ASSERT_EQ(messages.size(), 1u) << typed;
        EXPECT_EQ(messages[0].text, CorruptText);
        EXPECT_EQ(book.Records.Count(), 0);
        EXPECT_FALSE(book.NoSave);
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable")), damaged);
        std::filesystem::remove(Path("DATA.dat.unreadable"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedEncryptedBookTest,
    ::testing::Values(
        Damage{"marker", [](Bytes f) { return FlipAt(f, MarkerAt); }},
        Damage{"ops_limit", [](Bytes f) { return FlipAt(f, OpsAt); }},
        Damage{"memory_limit", [](Bytes f) { return FlipAt(f, MemAt + 2); }},
        Damage{"salt", [](Bytes f) { return FlipAt(f, SaltAt + 5); }},
        Damage{"stream_header", [](Bytes f) { return FlipAt(f, StreamHeaderAt + 1); }},
        Damage{"first_chunk", [](Bytes f) { return FlipAt(f, ChunksAt + 100); }},
        Damage{"second_chunk", [](Bytes f) { return FlipAt(f, ChunksAt + FullChunk + 7); }},
        Damage{"last_chunk", [](Bytes f) { return FlipAt(f, f.size() - core::ChecksumSize - 1); }},
        Damage{"checksum", [](Bytes f) { return FlipAt(f, f.size() - 1); }},
        Damage{"last_chunk_dropped",
               [](Bytes f) {
                   Bytes cut(f.begin(), f.begin() + ChunksAt + 2 * FullChunk);
                   cut.insert(cut.end(), f.end() - core::ChecksumSize, f.end());
                   return cut;
               }},
        Damage{"byte_appended", [](Bytes f) { f.push_back(0); return f; }},
        Damage{"cut_in_the_header", [](Bytes f) { return Bytes(f.begin(), f.begin() + 40); }},
        Damage{"nothing_after_the_header", [](Bytes f) { return Bytes(f.begin(), f.begin() + ChunksAt); }}),
    [](const auto& p) { return std::string(p.param.name); });

// Edits that also make the checksum again. Past the first chunk, with the right
// password, they are damage; a changed header or first chunk cannot be told from a
// wrong password, and is treated as one: the file is not touched.
struct Edit {
    const char* name;
    std::function<Bytes(Bytes)> apply;
    bool readsAsWrongPassword;
};

class EditedEncryptedBookTest : public EncryptedBookTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(EditedEncryptedBookTest, IsFoundOnceTheKeyIsKnown) {
    const Bytes edited = Rechecksummed(GetParam().apply(SaveEncrypted(BigCards)));
    WriteFileBytes(Path("DATA.dat"), edited);
    core::CardFile book = Open({"Secret", "Secret", "Secret"});
    EXPECT_EQ(book.Records.Count(), 0);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    if (GetParam().readsAsWrongPassword) {
        EXPECT_EQ(prompts, 3);
        EXPECT_TRUE(book.NoSave);
        EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), edited);
    } else {
        EXPECT_EQ(prompts, 1);
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, CorruptText);
        EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable")), edited);
    }
}

Bytes WithoutChecksum(Bytes f) {
    f.resize(f.size() - core::ChecksumSize);
    return f;
}

Bytes WithChecksumSpace(Bytes f) {
    f.resize(f.size() + core::ChecksumSize);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditedEncryptedBookTest,
    ::testing::Values(
        Edit{"second_chunk", [](Bytes f) { return FlipAt(f, ChunksAt + FullChunk + 7); }, false},
        Edit{"last_chunk", [](Bytes f) { return FlipAt(f, f.size() - core::ChecksumSize - 1); }, false},
        Edit{"last_chunk_dropped",
             [](Bytes f) { return WithChecksumSpace(Bytes(f.begin(), f.begin() + ChunksAt + 2 * FullChunk)); }, false},
        Edit{"byte_after_the_final_chunk",
             [](Bytes f) {
                 Bytes body = WithoutChecksum(f);
                 body.push_back(0);
                 return WithChecksumSpace(body);
             },
             false},
        Edit{"chunks_swapped",
             [](Bytes f) {
                 std::swap_ranges(f.begin() + ChunksAt, f.begin() + ChunksAt + FullChunk,
                                  f.begin() + ChunksAt + FullChunk);
                 return f;
             },
             true},
        Edit{"first_chunk", [](Bytes f) { return FlipAt(f, ChunksAt + 100); }, true},
        Edit{"key_range", [](Bytes f) { return FlipAt(f, 11); }, true},
        Edit{"salt", [](Bytes f) { return FlipAt(f, SaltAt); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A hostile header cannot make the program run a dearer derivation than libsodium's
// SENSITIVE limits (or one libsodium refuses): the file is damaged, no prompt shown.
struct Cost {
    const char* name;
    uint32_t ops;
    uint64_t memory;
};

class CostlyEncryptedBookTest : public EncryptedBookTest, public ::testing::WithParamInterface<Cost> {};

TEST_P(CostlyEncryptedBookTest, IsRefusedWithoutRunningIt) {
    Bytes file = SaveEncrypted({Card("25/01/01")});
    for (int i = 0; i < 4; ++i) file[OpsAt + i] = static_cast<uint8_t>(GetParam().ops >> (8 * i));
    for (int i = 0; i < 8; ++i) file[MemAt + i] = static_cast<uint8_t>(GetParam().memory >> (8 * i));
    WriteFileBytes(Path("DATA.dat"), Rechecksummed(file));
    core::CardFile book = Open({"Secret"});
    EXPECT_EQ(prompts, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CorruptText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CostlyEncryptedBookTest,
    ::testing::Values(Cost{"ops_above_sensitive", crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE + 1, 8192},
                      Cost{"ops_zero", 0, 8192},
                      Cost{"memory_above_sensitive", 1, crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE + 1ULL},
                      Cost{"memory_in_the_terabytes", 1, 1ULL << 42},
                      Cost{"memory_below_the_minimum", 1, crypto_pwhash_argon2id_MEMLIMIT_MIN - 1}),
    [](const auto& p) { return std::string(p.param.name); });

// The first save that encrypts a book moves the readable older file to the backup:
// it is encrypted too, so no file in the folder reveals a record.
TEST_F(EncryptedBookTest, TheFirstEncryptedSaveLeavesNothingReadableInTheFolder) {
    const std::vector<std::vector<std::string>> older = {Card("25/01/01", {"Kontoauszug", "", "", "", "hunter2secret"})};
    WriteFileBytes(Path("DATA.dat"), FileBuilder().verifierBlock(false, std::nullopt).signature().records(older).bytes);
    WriteFileBytes(Path("DATA.$$$"),
                   FileBuilder().verifierBlock(false, std::nullopt).signature().records({Card("24/01/01", {"OldBackupText"})}).bytes);
    core::CardFile book = Open({});
    ASSERT_EQ(book.Records.Count(), 1);
    auto added = MakeRecord(Card("25/02/02", {"Newcomer", "", "", "", "fresh-secret"}));
    book.Insert(added);
    core::BookPassword().PendingPassword.assign("Secret");
    ASSERT_TRUE(core::ApplyPendingPassword(nullptr, crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                           crypto_pwhash_argon2id_MEMLIMIT_MIN));
    core::BookPassword().PasswordRequired = true;
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    ASSERT_EQ(book.Status, core::CardFile::StatusIdle);

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(workDir.path())) {
        ++files;
        const Bytes bytes = ReadFileBytes(entry.path().string());
        for (const char* text : {"Kontoauszug", "hunter2secret", "OldBackupText", "Newcomer", "fresh-secret"}) {
            EXPECT_FALSE(Reveals(bytes, text)) << entry.path() << ": " << text;
        }
    }
    EXPECT_EQ(files, 2);

    // The backup holds the older records under the same password.
    const Bytes saved = ReadFileBytes(Path("DATA.dat"));
    std::filesystem::copy_file(Path("DATA.$$$"), Path("OLD.dat"));
    answers = {"Secret"};
    core::CardFile backup = NewBook("OLD.dat");
    EXPECT_TRUE(testing_support::Loaded(backup.Load()));
    EXPECT_EQ(FieldsOf(backup.Records), older);

    // From then on the previous file is the backup, as always.
    core::CardFile reopened = Open({"Secret"});
    ASSERT_EQ(reopened.Records.Count(), 2);
    reopened.Records.Free(0);
    EXPECT_TRUE(testing_support::Written(reopened.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.$$$")), saved);
}

// Set, change and remove a password, each across a restart.
TEST_F(EncryptedBookTest, APasswordIsSetChangedAndRemovedAcrossRestarts) {
    WriteFileBytes(Path("DATA.dat"), FileBuilder().verifierBlock(false, std::nullopt).signature().records({Card("25/01/01", {"Bank"})}).bytes);
    const auto apply = [](const char* password) {
        core::BookPassword().PendingPassword.assign(password);
        return core::ApplyPendingPassword(nullptr, crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                          crypto_pwhash_argon2id_MEMLIMIT_MIN);
    };
    core::CardFile book = Open({});
    ASSERT_TRUE(apply("First"));
    core::BookPassword().PasswordRequired = true;
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    const Bytes first = ReadFileBytes(Path("DATA.dat"));
    EXPECT_EQ(LittleEndianAt(first, MarkerAt, 2), core::EncryptedMarker);

    core::CardFile changed = Open({"First"});
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(changed.Records.Count(), 1);
    EXPECT_FALSE(core::CheckPasswordChange(SecureText("Frist"), SecureText("Second"), SecureText("Second"), false));
    ASSERT_TRUE(core::CheckPasswordChange(SecureText("First"), SecureText("Second"), SecureText("Second"), false));
    ASSERT_TRUE(apply("Second"));
    EXPECT_TRUE(testing_support::Written(changed.Save(core::BookPassword())));
    const Bytes second = ReadFileBytes(Path("DATA.dat"));
    EXPECT_FALSE(std::equal(first.begin() + SaltAt, first.begin() + StreamHeaderAt, second.begin() + SaltAt));

    core::CardFile removed = Open({"First", "Second"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, TryAgain);
    ASSERT_EQ(removed.Records.Count(), 1);
    core::BookPassword().PasswordRequired = false;
    EXPECT_TRUE(testing_support::Written(removed.Save(core::BookPassword())));
    const Bytes plain = ReadFileBytes(Path("DATA.dat"));
    EXPECT_EQ(LittleEndianAt(plain, 0, 2), core::VerifierMarker);
    EXPECT_TRUE(std::all_of(plain.begin() + 2, plain.begin() + 3 + core::VerifierSize, [](uint8_t b) { return b == 0; }));

    core::CardFile open = Open({});
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FieldsOf(open.Records), std::vector<std::vector<std::string>>{Card("25/01/01", {"Bank"})});
    EXPECT_FALSE(core::HasBookPassword());
}

// A book of the verifier layout that asks for its password is written encrypted
// once the password has been typed; the verifier leaves the file.
TEST_F(EncryptedBookTest, ALegacyVerifierBookBecomesEncrypted) {
    WriteFileBytes(Path("DATA.dat"),
                   FileBuilder().verifierBlock(true, CheapVerifier("Secret")).signature().records({Card("25/01/01", {"Vault"})}).bytes);
    core::CardFile book = Open({"Secret"});
    ASSERT_EQ(book.Records.Count(), 1);
    ASSERT_TRUE(core::BookPassword().Key);
    EXPECT_FALSE(core::BookPassword().PasswordVerifier);
    // A key the program makes costs at least the MODERATE limits.
    EXPECT_GE(core::BookPassword().Key->parameters().opsLimit, crypto_pwhash_argon2id_OPSLIMIT_MODERATE);
    EXPECT_GE(core::BookPassword().Key->parameters().memLimit, crypto_pwhash_argon2id_MEMLIMIT_MODERATE);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    const Bytes saved = ReadFileBytes(Path("DATA.dat"));
    EXPECT_EQ(LittleEndianAt(saved, MarkerAt, 2), core::EncryptedMarker);
    EXPECT_FALSE(Contains(saved, "$argon2id$"));
    for (const auto& entry : std::filesystem::directory_iterator(workDir.path())) {
        EXPECT_FALSE(Reveals(ReadFileBytes(entry.path().string()), "Vault")) << entry.path();
    }
    EXPECT_EQ(Open({"Secret"}).Records.Count(), 1);
}

}  // namespace
