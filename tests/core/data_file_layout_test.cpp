// The layouts of the data file: each one read, the current one written, and the
// scrambling of the field texts.
#include <algorithm>
#include <random>

#include "book_test_support.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;
using Cards = std::vector<std::vector<std::string>>;

const Cards SampleCards = {
    Card("24/12/31", {"Bank", "PIN", "Home", "jo", "1234"}),
    Card("25/01/01", {"Mail \xE2\x82\xAC", "", "", "", "p\xC3\xA4ss", "", "", "", "line 1\r\nline 2"}),
    {"25/02/02"},  // a record with one field only, as an older copy could write
};

// A book saved now is exactly the hand-built current layout: password block,
// signature, key range, then each record's texts scrambled with one counter running
// on across texts and records; empty fields are length 0.
TEST_F(BookTest, SaveWritesTheCurrentLayoutByteForByte) {
    core::CardFile book = NewBook();
    for (const auto& fields : SampleCards) {
        auto record = MakeRecord(fields);
        book.Records.InsertAt(book.Records.Count(), record);
    }
    book.SetKeyRange(2, 3);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);

    FileBuilder expected;
    expected.verifierBlock(false, std::nullopt).signature("Kivrolen", 2, 3).records(SampleCards);
    EXPECT_EQ(ReadFileBytes(book.FileName), expected.bytes);
}

struct LayoutCase {
    const char* name;
    Bytes bytes;
    uint8_t keyStart, keyEnd;  // the key range after loading
};

std::vector<LayoutCase> Layouts() {
    return {
        {"current", FileBuilder().verifierBlock(false, std::nullopt).signature("Kivrolen", 1, 4).records(SampleCards, 5).bytes, 1, 4},
        {"masked password", FileBuilder().maskedPasswordBlock(false, "").signature("Kivrolen", 5, 0).records(SampleCards).bytes, 5, 0},
        {"no password block", FileBuilder().signature("Kivrolen", 3, 3).records(SampleCards).bytes, 3, 3},
        // The plain layout carries no key range: the one in force stays.
        {"plain", FileBuilder().records(SampleCards).bytes, 7, 8},
    };
}

class LayoutTest : public BookTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, IsReadAndWrittenBackInTheCurrentLayout) {
    const LayoutCase& layout = GetParam();
    WriteFileBytes(Path("DATA.dat"), layout.bytes);
    core::CardFile book = NewBook();
    book.SetKeyRange(7, 8);
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(FieldsOf(book.Records), SampleCards);
    EXPECT_EQ(book.Rule().KeyStart, layout.keyStart);
    EXPECT_EQ(book.Rule().KeyEnd, layout.keyEnd);

    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    Bytes saved = ReadFileBytes(book.FileName);
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0] | (saved[1] << 8), core::VerifierMarker);
    if (std::string(layout.name) == "current") {
        // Nothing to change: the file stays as it was, and no backup is made.
        EXPECT_EQ(saved, layout.bytes);
        EXPECT_FALSE(std::filesystem::exists(core::BackupName(book.FileName)));
    } else {
        EXPECT_EQ(ReadFileBytes(core::BackupName(book.FileName)), layout.bytes);
    }

    core::CardFile again = NewBook();
    again.SetKeyRange(0, 0);
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    EXPECT_EQ(FieldsOf(again.Records), SampleCards);
    EXPECT_EQ(again.Rule().KeyStart, layout.keyStart);
    EXPECT_EQ(again.Rule().KeyEnd, layout.keyEnd);
}

INSTANTIATE_TEST_SUITE_P(AllFour, LayoutTest, ::testing::ValuesIn(Layouts()),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(BookTest, RecordsKeepTheFileOrderAndTrailingBytesAreIgnored) {
    Cards unordered = {Card("25/03/03"), Card("24/01/01"), Card("25/03/03", {"x"})};
    FileBuilder file;
    file.signature().records(unordered).raw("trailing junk");
    WriteFileBytes(Path("DATA.dat"), file.bytes);
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(FieldsOf(book.Records), unordered);
}

// Older copies stored Windows-1252: such texts are read as what they showed; a text
// that is valid UTF-8 is kept byte for byte.
TEST_F(BookTest, LegacyTextsAreReadAsWindows1252) {
    FileBuilder file;
    file.signature().records({{"25/01/01", "Caf\xE9 \x80", "na\xC3\xAFve"}});
    WriteFileBytes(Path("DATA.dat"), file.bytes);
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Field(1), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(book.Records.At(0).Field(2), "na\xC3\xAFve");
}

// Texts hold no zero byte; a stored text that does (only an unscrambled layout can
// hold one) ends at it.
TEST_F(BookTest, AStoredTextEndsAtAZeroByte) {
    FileBuilder file;
    file.signature().records({{"25/01/01", std::string("ab\0cd", 5), std::string("\0x", 2)}});
    WriteFileBytes(Path("DATA.dat"), file.bytes);
    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    ASSERT_EQ(book.Records.Count(), 1);
    EXPECT_EQ(book.Records.At(0).Fields, (std::vector<std::string>{"25/01/01", "ab", ""}));
}

// The rule is its own inverse and never makes a zero byte: checked for every
// character against every table entry.
TEST(ScramblerTest, NeverWritesAZeroByteAndRestoresEveryCharacter) {
    for (uint32_t start = 1; start <= 13; ++start) {
        std::string all;
        for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
        core::Scrambler writer{.ScrambleCounter = start};
        std::string stored = all;
        writer.apply(stored);
        EXPECT_EQ(stored.find('\0'), std::string::npos);
        core::Scrambler reader{.ScrambleCounter = start};
        reader.apply(stored);
        EXPECT_EQ(stored, all);
        EXPECT_EQ(writer.ScrambleCounter, start + 255);
    }
}

// Texts of every length up to past two runs of the table, from every entry and from
// just before the counter wraps, held against the rule applied a character at a time;
// their characters are often the very entry they meet. What Apply answers is whether
// every character it leaves is 1 to 127.
TEST(ScramblerTest, WholeTextsChangeAsEachCharacterInTurnWould) {
    const auto byEachCharacter = [](std::string text, uint32_t counter) {
        for (char& c : text) {
            const auto entry = static_cast<char>(core::ScrambleTable[counter++ % core::ScrambleTable.size()]);
            if (c != entry) c = static_cast<char>(c ^ entry);
        }
        return text;
    };
    std::mt19937 random(5);
    for (const uint32_t start : {1u, 2u, 7u, 12u, 13u, 0xFFFFFFFFu - 300}) {
        for (std::size_t length = 0; length < 1300; length += length < 40 ? 1 : 1 + random() % 60) {
            // What the text becomes: any bytes, or only bytes 1 to 127 with perhaps one
            // above 127 somewhere.
            const auto kind = random() % 3;
            std::string result;
            for (std::size_t i = 0; i < length; ++i) {
                const uint8_t entry = core::ScrambleTable[(start + i) % core::ScrambleTable.size()];
                const auto any = static_cast<uint8_t>(random() % 3 == 0 ? entry : 1 + random() % 255);
                const auto plain = static_cast<uint8_t>(random() % 3 == 0 && entry < 128 ? entry : 1 + random() % 127);
                result += static_cast<char>(kind == 0 ? any : plain);
            }
            if (kind == 2 && length > 0) result[random() % length] = static_cast<char>(128 + random() % 128);
            std::string text = byEachCharacter(result, start);
            core::Scrambler scrambler{.ScrambleCounter = start};
            const bool plain = scrambler.apply(text);
            EXPECT_EQ(text, result) << "length " << length << " from " << start;
            EXPECT_EQ(plain, core::IsPlainAscii(result.data(), result.size()));
            EXPECT_EQ(plain, std::all_of(result.begin(), result.end(), [](char c) { return c > 0; }))
                << "length " << length << " from " << start;
            EXPECT_EQ(scrambler.ScrambleCounter, start + static_cast<uint32_t>(length));
        }
    }
}

TEST(ScramblerTest, ACharacterEqualToItsEntryIsStoredUnchanged) {
    for (uint32_t counter = 1; counter <= 13; ++counter) {
        char entry = static_cast<char>(core::ScrambleTable[counter % 13]);
        std::string text(1, entry);
        core::Scrambler scrambler{.ScrambleCounter = counter};
        scrambler.apply(text);
        EXPECT_EQ(text, std::string(1, entry));
    }
}

// In the file: after "abcde" (counter 1 to 5) the one-character text "d" meets
// entry 6, which is 'd' itself, and is stored as it is.
TEST_F(BookTest, ACharacterMeetingItsOwnEntryInTheFileIsStoredAndReadUnchanged) {
    ASSERT_EQ(core::ScrambleTable[6], 'd');
    core::CardFile book = NewBook();
    auto record = MakeRecord({"abcde", "d"});
    book.Insert(record);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    Bytes saved = ReadFileBytes(book.FileName);
    // ... 01 00 'd' 01 (the field, then the duplicates flag) ends the file.
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), (Bytes{1, 0, 'd', 1}));
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    ASSERT_EQ(again.Records.Count(), 1);
    EXPECT_EQ(again.Records.At(0).Fields, (std::vector<std::string>{"abcde", "d"}));
}

}  // namespace
