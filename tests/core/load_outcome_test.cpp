// What Load and Save report: the result, and every message in order with the window
// that owns its box, told to a sink instead of shown.
#include "book_test_support.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;
using core::BoxOwner;
using core::LoadResult;

// The parts of a message these tests check. The defaulted comparison lets whole vectors be
// compared, so a missing, extra or misplaced message fails too.
struct Told {
    std::string text;
    BoxOwner owner;
    bool operator==(const Told&) const = default;
};

class LoadOutcomeTest : public BookTest {
protected:
    // Appends each message to `told` and answers Ok at once, so no box waits for a user. The sink
    // captures the fixture and must not outlive it.
    platform::MessageSink Sink() {
        return [this](const platform::Message& message) {
            told.push_back({message.text, message.owner});
            return platform::MessageResult::Ok;
        };
    }
    std::vector<Told> told;
};

TEST_F(LoadOutcomeTest, EachKindOfFileHasItsResultAndMessages) {
    const std::string corrupt = "Data file corrupted or in the wrong format!\rFile not loaded.";
    // The result and the file status are separate answers: a foreign file is Foreign to the book
    // but Damaged as a file, and a missing one gives NewBook along with ENOENT. An empty signature
    // shares its text with the damaged file, so only the result and the box's owner tell the two
    // apart.
    const struct {
        const char* name;
        std::optional<Bytes> file;  // none: no file
        LoadResult result;
        platform::FileStatus status;  // of the file
        int error;
        std::vector<Told> told;
    } cases[] = {
        {"loaded", FileBuilder().verifierBlock(false, std::nullopt).signature().records({Card("25/01/01")}).bytes,
         LoadResult::Loaded, platform::FileStatus::Read, 0, {}},
        {"missing", std::nullopt, LoadResult::NewBook, platform::FileStatus::Missing, ENOENT,
         {{"Cannot open the data file!\rA new file will be created.", BoxOwner::None}}},
        {"damaged", Bytes{0x05}, LoadResult::Unreadable, platform::FileStatus::Damaged, 0, {{corrupt, BoxOwner::None}}},
        {"foreign", FileBuilder().verifierBlock(false, std::nullopt).signature("Other").records({}).bytes,
         LoadResult::Foreign, platform::FileStatus::Damaged, 0,
         {{"You are trying to open a data file created by Other. A new file (with the same name) is created.",
           BoxOwner::MainWindow}}},
        {"no signature", FileBuilder().verifierBlock(false, std::nullopt).signature("").records({}).bytes,
         LoadResult::Foreign, platform::FileStatus::Damaged, 0, {{corrupt, BoxOwner::MainWindow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists belong to the fixture and would otherwise carry messages over from the case
        // before.
        told.clear();
        messages.clear();
        // Takes away the file of the previous case, without which "missing" would find one.
        // Removing a file that is not there is no error.
        std::filesystem::remove(Path("DATA.dat"));
        if (c.file) WriteFileBytes(Path("DATA.dat"), *c.file);
        core::CardFile book = NewBook();
        const platform::FileReading<LoadResult> loaded = book.Load(Sink());
        EXPECT_EQ(loaded.value, c.result);
        EXPECT_EQ(loaded.outcome.file, Path("DATA.dat"));
        EXPECT_EQ(loaded.outcome.status, c.status);
        EXPECT_EQ(loaded.outcome.error, c.error);
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(messages.empty());  // nothing was shown
    }
}

TEST_F(LoadOutcomeTest, ARefusedPasswordAndAFailedSave) {
    WriteFileBytes(Path("DATA.dat"),
                   FileBuilder().verifierBlock(true, CheapVerifier("secret")).signature().records({Card("25/01/01")}).bytes);
    core::CardFile book = NewBook();
    const platform::FileReading<LoadResult> refused = book.Load(Sink());
    // No answers were set, so no prompt gets a password. The refusal appears in the result and
    // also as an Unreadable file with EACCES.
    EXPECT_EQ(refused.value, LoadResult::Refused);
    EXPECT_EQ(refused.outcome.status, platform::FileStatus::Unreadable);
    EXPECT_EQ(refused.outcome.error, EACCES);
    // Three prompts left with Esc: the refusal alone is told, through the same sink.
    EXPECT_EQ(told, (std::vector<Told>{{"Incorrect PASSWORD!\rEXIT the program and start again!", BoxOwner::None}}));
    EXPECT_TRUE(messages.empty());
    // Emptied so that the check at the end covers the two saves alone.
    told.clear();
    // A refused book is never saved, and that is no failure.
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword(), Sink())));

    // A failed save answers its box for the caller to show, with the system's reason.
    core::CardFile elsewhere = NewBook();
    // The directory "missing" does not exist, so the file cannot be created there and the system
    // reports ENOENT.
    elsewhere.FileName = Path("missing/DATA.dat");
    const platform::FileOutcome saved = elsewhere.Save(core::BookPassword(), Sink());
    EXPECT_EQ(saved.status, platform::FileStatus::NotWritten);
    EXPECT_EQ(saved.error, ENOENT);
    // Has to stop the test when there is no message, since the next line dereferences it.
    ASSERT_TRUE(saved.message);
    EXPECT_EQ(saved.message->text, "Error Saving data to a file!\rNo such file or directory");
    // The box comes back in the outcome only; a caller that shows it would show it twice if the
    // sink had been told as well.
    EXPECT_TRUE(told.empty());
}

TEST_F(LoadOutcomeTest, AWrongPasswordIsToldThroughTheSinkBeforeTheRightOne) {
    WriteFileBytes(Path("DATA.dat"),
                   FileBuilder().verifierBlock(true, CheapVerifier("secret")).signature().records({Card("25/01/01")}).bytes);
    // Answers are used in turn: "wrong" fails the first prompt and "secret" passes the second.
    answers = {"wrong", "secret"};
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load(Sink()).value, LoadResult::Loaded);
    // While prompts remain the text ends in "Try again."; the one telling the user to exit belongs
    // to a refused book.
    EXPECT_EQ(told, (std::vector<Told>{{"Incorrect PASSWORD!\rTry again.", BoxOwner::None}}));
    EXPECT_TRUE(messages.empty());
    // Two prompts for two answers: loading goes on as soon as the right password is given.
    EXPECT_EQ(prompts, 2);
}

}  // namespace
