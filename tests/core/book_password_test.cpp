// The book password: verifiers, the prompt while a book opens, the checks of the
// password dialog and putting a new password into force.
#include "book_test_support.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;
using core::SecureText;
using core::Verifier;

// Shown after a wrong password, the third one included; Refused then follows it as a message of
// its own. An Esc brings neither text by itself.
const char* const TryAgain = "Incorrect PASSWORD!\rTry again.";
const char* const Refused = "Incorrect PASSWORD!\rEXIT the program and start again!";

TEST(VerifierTest, IsAZeroPaddedArgon2idStringWithAFreshSalt) {
    std::optional<Verifier> a = CheapVerifier("Secret");
    std::optional<Verifier> b = CheapVerifier("Secret");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(core::IsWellFormedVerifier(*a));
    EXPECT_EQ(std::string(a->data(), 10), "$argon2id$");
    // The same password gives two different strings because of the salt, so verifiers must be
    // compared through VerifierMatches and not with ==.
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(core::VerifierMatches(*a, SecureText("Secret")));
    EXPECT_TRUE(core::VerifierMatches(*b, SecureText("Secret")));
    EXPECT_FALSE(core::VerifierMatches(*a, SecureText("secret")));
    // The password counts exactly as given: letter case, a trailing space and an empty text each
    // make a mismatch.
    EXPECT_FALSE(core::VerifierMatches(*a, SecureText("Secret ")));
    EXPECT_FALSE(core::VerifierMatches(*a, SecureText()));
}

TEST(VerifierTest, ProductionVerifiersUseTheModerateCost) {
    std::optional<Verifier> verifier = core::MakeVerifier(SecureText("Secret"));
    ASSERT_TRUE(verifier);
    // The cost is written into the string: m counts KiB, so 262144 is 256 MiB, with 3 passes and 1
    // lane. Building the string from data() stops at the first padding zero, and a find result of
    // 0 means that the text stands at the very start.
    EXPECT_EQ(std::string(verifier->data()).find("$argon2id$v=19$m=262144,t=3,p=1$"), 0u);
    EXPECT_TRUE(core::VerifierMatches(*verifier, SecureText("Secret")));
}

TEST(VerifierTest, AHashingFailureGivesNoVerifier) {
    // A memory limit one above libsodium's maximum is refused, which brings about the failure
    // without using up any memory.
    EXPECT_FALSE(core::MakeVerifier(SecureText("Secret"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                    crypto_pwhash_argon2id_MEMLIMIT_MAX + 1ULL));
}

struct FormCase {
    const char* name;
    std::string text;   // put at the start of the 128 bytes
    std::string after;  // put at offset 120
    bool wellFormed;
};

class VerifierFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(VerifierFormTest, IsCheckedBeforeUse) {
    // The array starts as all zeros, so whatever the case does not fill is proper padding.
    Verifier verifier{};
    // The copy is capped at 128 bytes. A text of that full length leaves no zero to end the
    // string, which is a case of its own.
    std::copy(GetParam().text.begin(), GetParam().text.begin() + std::min<std::size_t>(GetParam().text.size(), 128), verifier.begin());
    // From offset 120 there is room for eight bytes; a longer `after` would run past the array.
    std::copy(GetParam().after.begin(), GetParam().after.end(), verifier.begin() + 120);
    EXPECT_EQ(core::IsWellFormedVerifier(verifier), GetParam().wellFormed);
    if (!GetParam().wellFormed) {
        // Matching has to refuse a malformed verifier by itself, so a caller that skipped the form
        // check still gets a plain no.
        EXPECT_FALSE(core::VerifierMatches(verifier, SecureText("x")));
    }
}

// The part behind the cost is the same wherever it is used, so the text before it or the bytes
// after the end decide the case.
const std::string Tail = "$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";

// Verifying computes with the cost named in the string, so the form check has to bound it. The
// accepted edge is m=1048576 and t=4; one more of either is refused, as are no passes or a second
// lane. For bytes_after_the_end the string is 93 characters long, zeros follow up to offset 119,
// and the "xyz" at 120 breaks the padding.
INSTANTIATE_TEST_SUITE_P(
    Table, VerifierFormTest,
    ::testing::Values(FormCase{"moderate", "$argon2id$v=19$m=262144,t=3,p=1" + Tail, "", true},
                      FormCase{"sensitive", "$argon2id$v=19$m=1048576,t=4,p=1" + Tail, "", true},
                      FormCase{"blank", "", "", false},
                      FormCase{"no_end_within_128_bytes", std::string(128, 'a'), "", false},
                      FormCase{"argon2i", "$argon2i$v=19$m=262144,t=3,p=1" + Tail, "", false},
                      FormCase{"bytes_after_the_end", "$argon2id$v=19$m=8,t=1,p=1" + Tail, "xyz", false},
                      FormCase{"too_much_memory", "$argon2id$v=19$m=1048577,t=3,p=1" + Tail, "", false},
                      FormCase{"too_many_passes", "$argon2id$v=19$m=8,t=5,p=1" + Tail, "", false},
                      FormCase{"no_passes", "$argon2id$v=19$m=8,t=0,p=1" + Tail, "", false},
                      FormCase{"two_lanes", "$argon2id$v=19$m=8,t=1,p=2" + Tail, "", false},
                      FormCase{"cost_missing", "$argon2id$v=19$m=8" + Tail, "", false},
                      FormCase{"digits_missing", "$argon2id$v=19$m=,t=1,p=1" + Tail, "", false}),
    [](const auto& p) { return std::string(p.param.name); });

// A protected book, encrypted under a cheap key of the password "Secret".
class ProtectedBookTest : public BookTest {
protected:
    // Writes the protected file that the tests open. The key has to be in force before Save, since
    // that call takes it from the shared password state. Clearing the state afterwards makes a
    // test start like a program that knows no password yet; `file` keeps the bytes for later
    // comparison.
    void SetUp() override {
        BookTest::SetUp();
        core::CardFile book = NewBook();
        core::BookPassword().Key = CheapKey("Secret");
        core::BookPassword().PasswordRequired = true;
        for (const auto& fields : cards) {
            auto record = MakeRecord(fields);
            book.Insert(record);
        }
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        core::ClearBookPassword();
        file = ReadFileBytes(Path("DATA.dat"));
    }
    const std::vector<std::vector<std::string>> cards = {Card("25/01/01", {"Bank"})};
    Bytes file;
};

// One scripted answer is used up per prompt. The message count can be lower than the number of
// failed tries, because an Esc uses up a try without a message.
struct PromptCase {
    const char* name;
    std::vector<std::optional<std::string>> answers;  // none: Esc
    int tryAgainMessages;
};

class PasswordPromptTest : public ProtectedBookTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PasswordPromptTest, OpensTheBookWithinThreeTries) {
    answers = GetParam().answers;
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    // As many prompts as answers means that the right password ends the asking at once.
    EXPECT_EQ(prompts, static_cast<int>(GetParam().answers.size()));
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(GetParam().tryAgainMessages));
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, TryAgain);
        EXPECT_EQ(message.caption, "PASSWORD");
        EXPECT_EQ(message.icon, platform::MessageIcon::Information);
        EXPECT_EQ(message.owner, platform::BoxOwner::None);
    }
    EXPECT_EQ(FieldsOf(book.Records), cards);
    EXPECT_FALSE(book.NoSave);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_TRUE(core::BookPassword().PasswordRequired);
    ASSERT_TRUE(core::BookPassword().Key);
    // The key stays in the shared state after the load, so later saves can encrypt and later
    // checks can test a password without asking again.
    EXPECT_TRUE(core::BookPassword().Key->matches(SecureText("Secret")));
    EXPECT_FALSE(core::BookPassword().Key->matches(SecureText("secret")));
}

// In third_try the lower-case "secret" brings the one message, Esc brings none, and "Secret" opens
// the book on the last try allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, PasswordPromptTest,
    ::testing::Values(PromptCase{"first_try", {"Secret"}, 0},
                      PromptCase{"after_a_wrong_one", {"wrong", "Secret"}, 1},
                      PromptCase{"after_two_escapes", {std::nullopt, std::nullopt, "Secret"}, 0},
                      PromptCase{"third_try", {"secret", std::nullopt, "Secret"}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Three failed prompts (Esc counts as one, letter case matters): an empty book that
// is never saved, so the file stays exactly as it was.
TEST_F(ProtectedBookTest, ThreeFailuresLeaveAnEmptyBookThatIsNeverSaved) {
    answers = {"SECRET", std::nullopt, "Secre"};
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Refused);
    EXPECT_EQ(prompts, 3);
    // "SECRET" brings the first message, Esc none, "Secre" the second, and the refusal follows as
    // the third.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, TryAgain);
    EXPECT_EQ(messages[1].text, TryAgain);
    EXPECT_EQ(messages[2].text, Refused);
    EXPECT_EQ(messages[2].caption, "PASSWORD");
    EXPECT_EQ(messages[2].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(messages[2].owner, platform::BoxOwner::None);
    EXPECT_TRUE(book.NoSave);
    EXPECT_EQ(book.Records.Count(), 0);
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_FALSE(core::BookPassword().Key);

    auto record = booktest::MakeRecord(Card("25/02/02"));
    book.Insert(record);
    // With NoSave set the call still reports success, so its outcome does not tell that the record
    // just inserted stayed out of the file. The unchanged bytes and the absent backup do.
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), file);
    EXPECT_FALSE(std::filesystem::exists(Path("DATA.$$$")));
}

TEST_F(ProtectedBookTest, OpenBookOfARefusedBookReturnsToThePreviousName) {
    // With DATA.dat gone the first load starts a new book, which gives OpenBook a previous name to
    // return to.
    std::filesystem::rename(Path("DATA.dat"), Path("LOCKED.dat"));
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::NewBook);
    messages.clear();
    EXPECT_EQ(book.OpenBook(Path("LOCKED.dat")).value, core::LoadResult::Refused);
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(book.FileName, Path("DATA.dat"));
    // Only the name goes back. The book remains empty and barred from saving, so it cannot write
    // an empty list over the file it names again.
    EXPECT_TRUE(book.NoSave);
    EXPECT_EQ(book.Records.Count(), 0);
}

TEST_F(ProtectedBookTest, WithoutAPromptInstalledTheBookStaysClosed) {
    // Takes the fixture's prompt away for the length of this test. A protected book must then be
    // refused instead of opening without a question.
    core::ScopedPasswordEntry none{nullptr};
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load().value, core::LoadResult::Refused);
    EXPECT_TRUE(book.NoSave);
    EXPECT_EQ(book.Records.Count(), 0);
}

// Same key, same salt, same cost; only the stream header is new.
TEST_F(ProtectedBookTest, TheKeyAndTheFlagAreSavedAsTheyWere) {
    answers = {"Secret"};
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    const Bytes saved = ReadFileBytes(Path("DATA.dat"));
    // Equal sizes also guarantee that `saved` is long enough for the comparison of the first bytes
    // below.
    ASSERT_EQ(saved.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 43, saved.begin()));
}

struct UnprotectedCase {
    const char* name;
    bool required;
    bool withVerifier;
};

class UnprotectedBookTest : public BookTest, public ::testing::WithParamInterface<UnprotectedCase> {};

// Only the flag and a verifier together make a book ask for its password.
TEST_P(UnprotectedBookTest, OpensWithoutAPrompt) {
    std::optional<Verifier> verifier;
    // Without this step the optional stays empty, and the block is built without a verifier.
    if (GetParam().withVerifier) verifier = CheapVerifier("Secret");
    WriteFileBytes(Path("DATA.dat"), FileBuilder().verifierBlock(GetParam().required, verifier).signature().records({Card("1")}).bytes);
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Records.Count(), 1);
    // Flag and verifier are taken over as the file has them, although neither led to a prompt. A
    // flag that is on therefore does not prove that there is something to check a password
    // against.
    EXPECT_EQ(core::BookPassword().PasswordRequired, GetParam().required);
    EXPECT_EQ(core::BookPassword().PasswordVerifier, verifier);
}

INSTANTIATE_TEST_SUITE_P(Table, UnprotectedBookTest,
                         ::testing::Values(UnprotectedCase{"flag_on_no_verifier", true, false},
                                           UnprotectedCase{"verifier_flag_off", false, true},
                                           UnprotectedCase{"neither", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The older layout held the password itself, masked. It opens with the same
// password (its Windows-1252 letters typed as they showed), and the next save is
// encrypted: the password appears nowhere in the new file.
TEST_F(BookTest, AMaskedPasswordBookBecomesEncryptedAndThePasswordLeavesTheFile) {
    // The accented letter is the single byte E9 in Windows-1252 and the two bytes C3 A9 in UTF-8,
    // so the typed text must be converted before it can match. The hex escape ends properly
    // because the letter after it, s, is no hex digit.
    const std::string stored = "s\xE9same!";    // as the old copy stored it
    const std::string typed = "s\xC3\xA9same!";  // as it is typed now
    FileBuilder old;
    old.maskedPasswordBlock(true, stored).signature().records({Card("25/01/01", {"Vault"})});
    WriteFileBytes(Path("DATA.dat"), old.bytes);
    answers = {typed};
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "Vault");
    ASSERT_TRUE(core::BookPassword().Key);

    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    Bytes saved = ReadFileBytes(Path("DATA.dat"));
    // The marker is a 16-bit word at offsets 13 and 14, low byte first.
    EXPECT_EQ(saved[13] | (saved[14] << 8), core::EncryptedMarker);
    // Neither the new file nor the backup of the old one holds the password or a record.
    std::string masked(old.bytes.begin() + 3, old.bytes.begin() + 3 + stored.size());
    // The backup is searched as well, since a plain copy of the old file would keep the password
    // on disk. The masked form is cut out of the old file's bytes, from offset 3, so the test
    // needs no masking of its own.
    for (const std::string name : {"DATA.dat", "DATA.$$$"}) {
        const Bytes bytes = ReadFileBytes(Path(name));
        // A file without content would pass the searches below for the wrong reason.
        ASSERT_FALSE(bytes.empty()) << name;
        // The plain ending "same!" is the same in both encodings, so it would give away the
        // password in either form.
        for (const std::string& secret : {stored, typed, masked, std::string("same!")}) {
            EXPECT_FALSE(booktest::Contains(bytes, secret)) << name << ": " << secret;
        }
        EXPECT_FALSE(booktest::Reveals(bytes, "Vault")) << name;
    }

    answers = {typed};
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    // The count runs over both loads: one prompt for the old layout and one for the encrypted
    // file.
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(again.Records.Count(), 1);
}

TEST_F(BookTest, AnEmptyMaskedPasswordMeansNoPassword) {
    // The flag is on, but there is no password to ask for, so the book opens directly and no
    // verifier is made from the empty text.
    WriteFileBytes(Path("DATA.dat"), FileBuilder().maskedPasswordBlock(true, "").signature().records({Card("1")}).bytes);
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(core::BookPassword().PasswordVerifier);
    EXPECT_EQ(book.Records.Count(), 1);
}

// The texts are those of the three input fields. noOldPassword says that no old password is asked
// for, and hasVerifier decides whether there is one to check the old text against.
struct ChangeCase {
    const char* name;
    std::string oldText, newText, confirmation;
    bool noOldPassword;
    bool hasVerifier;  // a verifier of "Old"
    bool accepted;
};

class PasswordChangeTest : public BookTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PasswordChangeTest, ChecksInOrder) {
    const ChangeCase& c = GetParam();
    std::optional<Verifier> verifier;
    if (c.hasVerifier) verifier = CheapVerifier("Old");
    // The leftover shows what a refusal does: it has to empty the pending password, or a later
    // apply would put an old entry into force.
    core::BookPassword().PendingPassword.assign("stale");
    core::BookPassword().PasswordVerifier = verifier;
    bool accepted = core::CheckPasswordChange(SecureText(c.oldText), SecureText(c.newText),
                                              SecureText(c.confirmation), c.noOldPassword);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(core::BookPassword().PendingPassword.view(), c.accepted ? c.newText : "");
}

// Twenty-five characters must pass unshortened; the test compares the whole pending text with this
// one.
const std::string TwentyFive(25, 'p');

// Refused rows spoil one thing in an otherwise good entry: "Olt" for "Old", "Nex" for "New", or a
// missing field. In old_asked_but_no_verifier the texts themselves are fine, but without a
// verifier the old password cannot be confirmed, so the change is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PasswordChangeTest,
    ::testing::Values(
        ChangeCase{"first_password", "", "New", "New", true, false, true},
        ChangeCase{"change", "Old", "New", "New", false, true, true},
        ChangeCase{"twenty_five_characters", "Old", TwentyFive, TwentyFive, false, true, true},
        ChangeCase{"old_missing", "", "New", "New", false, true, false},
        ChangeCase{"new_missing", "Old", "", "", false, true, false},
        ChangeCase{"confirmation_missing", "Old", "New", "", false, true, false},
        ChangeCase{"old_wrong", "Olt", "New", "New", false, true, false},
        ChangeCase{"old_in_other_case", "OLD", "New", "New", false, true, false},
        ChangeCase{"confirmation_differs", "Old", "New", "Nex", false, true, false},
        ChangeCase{"confirmation_in_other_case", "", "New", "NEW", true, false, false},
        ChangeCase{"old_asked_but_no_verifier", "Old", "New", "New", false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BookTest, ApplyingThePendingPasswordMakesAKeyWithAFreshSaltAndErasesIt) {
    core::BookPassword().PasswordVerifier = CheapVerifier("Old");
    // Returns the salt by value, so the first one can still be compared after the second call has
    // replaced the key. The minimum cost keeps the two derivations quick.
    const auto apply = [] {
        core::BookPassword().PendingPassword.assign("Fresh");
        EXPECT_TRUE(core::ApplyPendingPassword(nullptr, crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                               crypto_pwhash_argon2id_MEMLIMIT_MIN));
        EXPECT_TRUE(core::BookPassword().PendingPassword.empty());
        return core::BookPassword().Key->parameters().salt;
    };
    const auto firstSalt = apply();
    ASSERT_TRUE(core::BookPassword().Key);
    EXPECT_TRUE(core::BookPassword().Key->matches(SecureText("Fresh")));
    // The verifier of the old password goes as soon as the key is in force; had it stayed, "Old"
    // might still be accepted.
    EXPECT_FALSE(core::BookPassword().PasswordVerifier);
    EXPECT_TRUE(core::BookPasswordMatches(SecureText("Fresh")));
    EXPECT_FALSE(core::BookPasswordMatches(SecureText("Old")));
    EXPECT_TRUE(messages.empty());
    // The same password is applied a second time, so only a newly drawn salt can make the
    // difference.
    EXPECT_NE(apply(), firstSalt);

    // Nothing pending: nothing changes.
    const auto salt = core::BookPassword().Key->parameters().salt;
    // An empty pending password counts as success, so a caller may apply without first checking
    // whether a change is waiting.
    EXPECT_TRUE(core::ApplyPendingPassword(nullptr));
    EXPECT_EQ(core::BookPassword().Key->parameters().salt, salt);
}

TEST_F(BookTest, AHashingFailureIsToldAndLeavesThePasswordAsItWas) {
    core::BookPassword().PasswordVerifier = CheapVerifier("Old");
    // A copy, not a reference, as the comparison at the end needs the value from before the failed
    // attempt.
    Verifier before = *core::BookPassword().PasswordVerifier;
    core::BookPassword().PendingPassword.assign("Fresh");
    std::vector<platform::Message> told;
    // This sink is handed to the call and collects what is told. The fixture's own list must stay
    // empty, which proves that the message goes to the sink passed in.
    const platform::MessageSink sink = [&](const platform::Message& message) {
        told.push_back(message);
        return platform::MessageResult::Ok;
    };
    EXPECT_FALSE(core::ApplyPendingPassword(sink, crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                            crypto_pwhash_argon2id_MEMLIMIT_MAX + 1ULL));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "ERROR");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(*core::BookPassword().PasswordVerifier, before);
    // The typed password is erased on failure too, so it does not linger in memory, and another
    // attempt needs it to be entered again.
    EXPECT_TRUE(core::BookPassword().PendingPassword.empty());
}

TEST(SecureTextTest, MovesWithoutCopiesAndComparesWhole) {
    SecureText a("abc");
    // The address is remembered to prove that the move passes on the same buffer, so no second
    // copy of the text arises.
    const char* buffer = a.data();
    SecureText b(std::move(a));
    // The source is read after the move on purpose: this class leaves it empty, and other code may
    // rely on that.
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.data(), buffer);
    b.append("de");
    EXPECT_EQ(b.view(), "abcde");
    EXPECT_TRUE(b.equals(SecureText("abcde")));
    // One text differs only in its last character and the next is a mere prefix, so a comparison
    // that stopped early would be caught by either.
    EXPECT_FALSE(b.equals(SecureText("abcdf")));
    EXPECT_FALSE(b.equals(SecureText("abcd")));
    b.clear();
    EXPECT_TRUE(b.empty());
    // A cleared text equals one that was never filled, so empty has a single meaning.
    EXPECT_TRUE(b.equals(SecureText()));
}

}  // namespace
