// What Load and Save report: the result, and every message in order with the window
// that owns its box, told to a sink instead of shown.
#include "book_test_support.h"

namespace {

using namespace booktest;
using core::BoxOwner;
using core::LoadResult;

struct Told {
    std::string text;
    BoxOwner owner;
    bool operator==(const Told&) const = default;
};

class LoadOutcomeTest : public BookTest {
protected:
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
    const struct {
        const char* name;
        std::optional<Bytes> file;  // none: no file
        LoadResult result;
        std::vector<Told> told;
    } cases[] = {
        {"loaded", FileBuilder().verifierBlock(false, std::nullopt).signature().records({Card("25/01/01")}).bytes,
         LoadResult::Loaded, {}},
        {"missing", std::nullopt, LoadResult::NewBook,
         {{"Cannot open the data file!\rA new file will be created.", BoxOwner::None}}},
        {"damaged", Bytes{0x05}, LoadResult::Unreadable, {{corrupt, BoxOwner::None}}},
        {"foreign", FileBuilder().verifierBlock(false, std::nullopt).signature("Other").records({}).bytes,
         LoadResult::Foreign,
         {{"You are trying to open a data file created by Other. A new file (with the same name) is created.",
           BoxOwner::MainWindow}}},
        {"no signature", FileBuilder().verifierBlock(false, std::nullopt).signature("").records({}).bytes,
         LoadResult::Foreign, {{corrupt, BoxOwner::MainWindow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        messages.clear();
        std::filesystem::remove(Path("DATA.dat"));
        if (c.file) WriteFileBytes(Path("DATA.dat"), *c.file);
        core::CardFile book = NewBook();
        EXPECT_EQ(book.Load(Sink()), c.result);
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(messages.empty());  // nothing was shown
    }
}

TEST_F(LoadOutcomeTest, ARefusedPasswordAndAFailedSave) {
    WriteFileBytes(Path("DATA.dat"),
                   FileBuilder().verifierBlock(true, CheapVerifier("secret")).signature().records({Card("25/01/01")}).bytes);
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load(Sink()), LoadResult::Refused);
    // Three prompts left with Esc: the refusal alone is told, through the same sink.
    EXPECT_EQ(told, (std::vector<Told>{{"Incorrect PASSWORD!\rEXIT the program and start again!", BoxOwner::None}}));
    EXPECT_TRUE(messages.empty());
    told.clear();
    EXPECT_TRUE(book.Save(Sink()));  // a refused book is never saved, and that is no failure

    core::CardFile elsewhere = NewBook();
    elsewhere.FileName = Path("missing/DATA.dat");
    EXPECT_FALSE(elsewhere.Save(Sink()));
    EXPECT_EQ(told, (std::vector<Told>{{"Error Saving data to a file!", BoxOwner::MainWindow}}));
}

TEST_F(LoadOutcomeTest, AWrongPasswordIsToldThroughTheSinkBeforeTheRightOne) {
    WriteFileBytes(Path("DATA.dat"),
                   FileBuilder().verifierBlock(true, CheapVerifier("secret")).signature().records({Card("25/01/01")}).bytes);
    answers = {"wrong", "secret"};
    core::CardFile book = NewBook();
    EXPECT_EQ(book.Load(Sink()), LoadResult::Loaded);
    EXPECT_EQ(told, (std::vector<Told>{{"Incorrect PASSWORD!\rTry again.", BoxOwner::None}}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(prompts, 2);
}

}  // namespace
