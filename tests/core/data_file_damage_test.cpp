// Damaged, foreign and unopenable data files: the right message, an empty book, and
// the file itself kept out of reach of the saves that follow.
#include <sys/stat.h>

#include "book_test_support.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;

// The head of a current file: a password block without a password, then the signature, and nothing
// after it. The cases join a hand-made record list to it, so that the damage lies in the list;
// used bare, it is a file that ends where the list should begin.
Bytes Current() { return FileBuilder().verifierBlock(false, std::nullopt).signature().bytes; }

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One good record in the current layout, with the field list of `fields` entries.
Bytes WithRecordHeader(int16_t count, int16_t limit, int16_t delta, uint16_t type = 9991) {
    FileBuilder b;
    b.verifierBlock(false, std::nullopt).signature();
    // The first three numbers are the count, limit and delta of the record list; then come the
    // record's type and the count, limit and delta of its field list. The latter are signed so
    // that a case can store -1.
    b.u16(1).u16(1).u16(1).u16(type).s16(count).s16(limit).s16(delta);
    // At most three texts are written, whatever the count claims: for 3 the fields are really
    // there, for 30000 the file ends long before them, and for -1 the loop writes none.
    for (int i = 0; i < count && i < 3; ++i) b.text("x");
    return b.u8(1).bytes;
}

struct DamageCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    Bytes bytes;
};

std::vector<DamageCase> Damages() {
    // A complete file with one record, from which the truncated cases take a prefix. Its last byte
    // is the duplicates flag: dropping one byte loses just that flag, dropping three reaches into
    // the record.
    Bytes good = FileBuilder().verifierBlock(false, std::nullopt).signature().records({Card("25/01/01")}).bytes;
    // The 14 characters and 114 zeros fill the 128 bytes of a verifier, so what follows stands at
    // its usual place and only the verifier's content is wrong.
    Bytes malformedVerifier = FileBuilder().u16(core::VerifierMarker).u8(0).raw("not a verifier").zeros(114).signature().records({}).bytes;
    core::Verifier costly{};
    // In the argon2id text form m counts KiB, so m=4194304 asks for 4 GiB of memory.
    std::string hostile = "$argon2id$v=19$m=4194304,t=3,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
    std::copy(hostile.begin(), hostile.end(), costly.begin());
    // In the cuts, 3 + 128 covers marker, flag and verifier, so 60 ends inside the verifier.
    // Another 2 + 1 + 4 ends after four of the signature's eight characters, and 2 + 1 + 8 + 1
    // between the two key range bytes. The count cases keep their other numbers consistent: 16381
    // comes with an equal limit, and 9000 is below 16380, so just the missing records are wrong.
    return {
        {"empty_file", {}},
        {"one_byte", {0x05}},
        {"truncated_password_block", Bytes(good.begin(), good.begin() + 60)},
        {"no_records_block", Current()},
        {"truncated_in_a_record", Bytes(good.begin(), good.end() - 3)},
        {"no_duplicates_flag", Bytes(good.begin(), good.end() - 1)},
        {"negative_count", Join(Current(), FileBuilder().u16(0xFFFF).u16(0).u16(1).u8(1).bytes)},
        {"count_over_16380", Join(Current(), FileBuilder().u16(16381).u16(16381).u16(1).u8(1).bytes)},
        {"limit_below_count", Join(Current(), FileBuilder().u16(2).u16(1).u16(1).u8(1).bytes)},
        {"count_beyond_the_file", Join(Current(), FileBuilder().u16(9000).u16(9000).u16(1).u8(1).bytes)},
        {"field_count_over_limit", WithRecordHeader(3, 2, 1)},
        {"negative_field_count", WithRecordHeader(-1, 10, 1)},
        {"field_count_beyond_the_file", WithRecordHeader(30000, 30000, 1)},
        {"type_number_of_a_template", WithRecordHeader(1, 1, 1, 8990)},
        {"type_number_zero", WithRecordHeader(1, 1, 1, 0)},
        {"type_number_of_the_collection", WithRecordHeader(1, 1, 1, 9992)},
        {"password_block_without_signature", FileBuilder().verifierBlock(false, std::nullopt).records({Card("1")}).bytes},
        {"malformed_verifier", malformedVerifier},
        {"verifier_beyond_the_cost_limits", FileBuilder().verifierBlock(false, costly).signature().records({}).bytes},
        {"truncated_signature", Bytes(good.begin(), good.begin() + 3 + 128 + 2 + 1 + 4)},
        {"truncated_key_range", Bytes(good.begin(), good.begin() + 3 + 128 + 2 + 1 + 8 + 1)},
        {"plain_layout_negative_count", FileBuilder().u16(0x8000).u16(0).u16(0).bytes},
    };
}

class DamagedFileTest : public BookTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, GivesTheCorruptionMessageAndAnEmptyBook) {
    WriteFileBytes(Path("DATA.dat"), GetParam().bytes);
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Unreadable);
    // An ASSERT, because the checks below index the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CorruptText);
    EXPECT_EQ(messages[0].caption, "ERROR");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages[0].owner, platform::BoxOwner::None);
    EXPECT_EQ(book.Records.Count(), 0);
    // A damaged file leaves the status at loading, while a foreign or missing one ends at idle.
    EXPECT_EQ(book.Status, core::CardFile::StatusLoading);
    // The book may still be saved; KeptFileTest below relies on a save after such a load.
    EXPECT_FALSE(book.NoSave);
    // The file is refused before a password is asked for, also when its password block is well
    // placed.
    EXPECT_EQ(prompts, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFileTest, ::testing::ValuesIn(Damages()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BookTest, ASignatureOfAnotherProductIsNamedAndGivesAnEmptyBook) {
    WriteFileBytes(Path("DATA.dat"), FileBuilder().signature("Other\xE9").records({Card("1")}).bytes);
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Foreign);
    ASSERT_EQ(messages.size(), 1u);
    // The stored byte E9 is read as Windows-1252 and shown in UTF-8, where the same letter is C3
    // A9.
    EXPECT_EQ(messages[0].text,
              "You are trying to open a data file created by Other\xC3\xA9. A new file (with the same name) is created.");
    EXPECT_EQ(messages[0].caption, "ERROR");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(messages[0].owner, platform::BoxOwner::MainWindow);
    EXPECT_EQ(book.Records.Count(), 0);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
}

// Only the text differs from the foreign file above: result, icon, owner and status are the same,
// so a caller cannot tell the two apart by the result.
TEST_F(BookTest, AnEmptySignatureIsCorruptionShownByTheMainWindow) {
    WriteFileBytes(Path("DATA.dat"), FileBuilder().signature("").records({Card("1")}).bytes);
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Foreign);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CorruptText);
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(messages[0].owner, platform::BoxOwner::MainWindow);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
}

TEST_F(BookTest, AMissingFileGivesANewEmptyBook) {
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cannot open the data file!\rA new file will be created.");
    EXPECT_EQ(messages[0].caption, "WARNING");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages[0].owner, platform::BoxOwner::None);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(book.Records.Count(), 0);
    // The empty book is a working one: a record put into it is saved under the missing name and
    // read back by a second book.
    auto record = MakeRecord(Card("25/01/01"));
    book.Insert(record);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    EXPECT_EQ(again.Records.Count(), 1);
}

// Two saves would otherwise send a file that could not be read through the backup
// rotation and delete it. Each kind of such file is moved aside once, before the
// first save that replaces it, and the user is told where.
struct KeptFileCase {
    const char* name;
    Bytes bytes;
};

class KeptFileTest : public BookTest, public ::testing::WithParamInterface<KeptFileCase> {};

TEST_P(KeptFileTest, SurvivesTheSavesThatFollow) {
    const Bytes& original = GetParam().bytes;
    WriteFileBytes(Path("DATA.dat"), original);
    core::CardFile book = NewBook();
    // The kinds give different results, Unreadable or Foreign, so the test asks only that the load
    // did not succeed.
    EXPECT_NE(book.Load().value, core::LoadResult::Loaded);
    // Drops the message of the load, so the counts below cover the saves alone.
    messages.clear();
    auto record = MakeRecord(Card("25/01/01"));
    book.Insert(record);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The data file that could not be loaded is kept as\r" + Path("DATA.dat.unreadable"));
    EXPECT_EQ(messages[0].caption, "INFORMATION");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    // Still the one message from the first save: the later saves moved nothing aside and told
    // nothing.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable")), original);
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    EXPECT_EQ(again.Records.Count(), 1);
}

// The corrupted kind ends after one byte of the record list's two-byte count.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeptFileTest,
    ::testing::Values(KeptFileCase{"corrupted", Join(Current(), {0x01})},
                      KeptFileCase{"foreign", FileBuilder().signature("Other").records({Card("1")}).bytes},
                      KeptFileCase{"empty_signature", FileBuilder().signature("").bytes}),
    [](const auto& p) { return std::string(p.param.name); });

// The one-byte contents tell the files apart. With the plain name and .2 taken, the file has to go
// to .3, and the two earlier ones keep their bytes.
TEST_F(BookTest, AKeptFileNeverOverwritesAnEarlierOne) {
    WriteFileBytes(Path("DATA.dat.unreadable"), {1});
    WriteFileBytes(Path("DATA.dat.unreadable.2"), {2});
    WriteFileBytes(Path("DATA.dat"), {3});
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Unreadable);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable")), Bytes{1});
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable.2")), Bytes{2});
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable.3")), Bytes{3});
}

TEST_F(BookTest, AFileThatCannotBeOpenedIsKeptToo) {
    Bytes original = FileBuilder().signature().records({Card("1")}).bytes;
    WriteFileBytes(Path("DATA.dat"), original);
    // Mode 0 stops an ordinary user from opening the file, and 0755 on the folder lets that user
    // reach it, so the load fails at the file and not on the way there.
    chmod(Path("DATA.dat").c_str(), 0);
    chmod(workDir.path().c_str(), 0755);
    core::CardFile book = NewBook();
    {
        // Root opens files whatever their mode, so the load runs as an ordinary user. The saves
        // come after the block, under the test's own user again.
        booktest::AsOrdinaryUser ordinary;
        // The content was never seen, so the answer is that of a missing file; the save must still
        // not treat the name as free.
        EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "WARNING");
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    // The kept file still has mode 0, which would stop the test itself from reading it when it
    // does not run as root.
    chmod(Path("DATA.dat.unreadable").c_str(), 0600);
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat.unreadable")), original);
}

}  // namespace
