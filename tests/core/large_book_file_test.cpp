// Load and Save of a full generated book held against the layout written out by hand:
// every record, every field, the order, in every layout read, and the bytes written.
#include "book_test_support.h"
#include "platform/text_codec.h"
#include "tests/support/generated_book.h"

namespace {

using namespace booktest;

std::vector<std::vector<std::string>> GeneratedCards(int count) {
    std::vector<std::vector<std::string>> cards;
    for (const auto& record : testing_support::GeneratedRecords(count, 51)) cards.push_back(record->Fields);
    return cards;
}

// What a text read from a file becomes: cut at a zero byte, then taken as UTF-8 or
// else as Windows-1252.
std::vector<std::vector<std::string>> AsRead(std::vector<std::vector<std::string>> cards) {
    for (auto& fields : cards) {
        for (std::string& text : fields) text = platform::StoredTextToUtf8(text.substr(0, text.find('\0')));
    }
    return cards;
}

enum class Layout { Current, MaskedPassword, NoPasswordBlock, Plain };

struct LayoutCase {
    const char* name;
    Layout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LargeBookFile : public BookTest, public ::testing::WithParamInterface<LayoutCase> {};

bool Scrambled(Layout layout) { return layout == Layout::Current || layout == Layout::MaskedPassword; }

TEST_P(LargeBookFile, LoadReadsEveryRecordOfAFullBookInItsOrder) {
    core::Ordering().SerialTieBreak = true;
    std::vector<std::vector<std::string>> cards = GeneratedCards(core::CardCollection::MaxCount);
    // A zero byte survives no scrambling (it is written as its table entry), so only
    // the unscrambled layouts hold one.
    if (Scrambled(GetParam().layout)) {
        for (auto& fields : cards) {
            for (std::string& text : fields) std::replace(text.begin(), text.end(), '\0', '0');
        }
    }
    FileBuilder file;
    switch (GetParam().layout) {
        case Layout::Current: file.verifierBlock(false, std::nullopt); break;
        case Layout::MaskedPassword: file.maskedPasswordBlock(false, ""); break;
        case Layout::NoPasswordBlock:
        case Layout::Plain: break;
    }
    if (GetParam().layout != Layout::Plain) file.signature("Kivrolen", 3, 1);
    // Bytes after the records block are ignored.
    file.records(cards, 5).raw("trailing");
    WriteFileBytes(Path("DATA.dat"), file.bytes);

    core::CardFile book = NewBook();
    book.Load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
    ASSERT_EQ(FieldsOf(book.Records), AsRead(cards));
    for (int i = 1; i < book.Records.Count(); ++i) {
        ASSERT_LT(book.Records.At(i - 1).SerialNumber, book.Records.At(i).SerialNumber) << i;
    }
}

// A text is taken as it is only when every byte of it is 1 to 127: one byte outside
// that, at any place in texts of any length, sends the whole text through conversion.
TEST_P(LargeBookFile, OneByteBeyondAsciiAnywhereInATextIsConverted) {
    std::vector<std::vector<std::string>> cards;
    for (const char special : {'\x01', '\x7F', '\x80', '\xE9', '\xFF', '\0'}) {
        // A zero byte survives no scrambling, as above.
        if (special == '\0' && Scrambled(GetParam().layout)) continue;
        for (std::size_t length = 1; length <= 40; ++length) {
            std::vector<std::string> fields;
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = special;
                fields.push_back(text);
            }
            cards.push_back(fields);
        }
    }
    FileBuilder file;
    if (GetParam().layout == Layout::Current) file.verifierBlock(false, std::nullopt);
    if (GetParam().layout == Layout::MaskedPassword) file.maskedPasswordBlock(false, "");
    if (GetParam().layout != Layout::Plain) file.signature();
    file.records(cards);
    WriteFileBytes(Path("DATA.dat"), file.bytes);
    core::CardFile book = NewBook();
    book.Load();
    EXPECT_EQ(FieldsOf(book.Records), AsRead(cards));
}

TEST_P(LargeBookFile, ABookCutShortAnywhereIsRefusedWhole) {
    const std::vector<std::vector<std::string>> cards = GeneratedCards(2000);
    FileBuilder file;
    if (GetParam().layout == Layout::Current) file.verifierBlock(false, std::nullopt);
    if (GetParam().layout == Layout::MaskedPassword) file.maskedPasswordBlock(false, "");
    if (GetParam().layout != Layout::Plain) file.signature();
    file.records(cards);
    std::mt19937 random(52);
    for (int cut = 0; cut < 20; ++cut) {
        const std::size_t size = file.bytes.size() - 1 - random() % (file.bytes.size() / 2);
        WriteFileBytes(Path("DATA.dat"), Bytes(file.bytes.begin(), file.bytes.begin() + static_cast<long>(size)));
        core::CardFile book = NewBook();
        messages.clear();
        book.Load();
        EXPECT_EQ(book.Records.Count(), 0) << size;
        ASSERT_FALSE(messages.empty()) << size;
        EXPECT_EQ(messages.back().text, CorruptText) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LargeBookFile,
                         ::testing::Values(LayoutCase{"Current", Layout::Current},
                                           LayoutCase{"MaskedPassword", Layout::MaskedPassword},
                                           LayoutCase{"NoPasswordBlock", Layout::NoPasswordBlock},
                                           LayoutCase{"Plain", Layout::Plain}),
                         [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

TEST_F(BookTest, SaveWritesAFullBookByteForByteAsTheLayoutSays) {
    const std::vector<std::vector<std::string>> cards = GeneratedCards(core::CardCollection::MaxCount);
    core::CardFile book = NewBook();
    core::CardFile::SetKeyRange(2, 7);
    for (const auto& fields : cards) {
        auto record = MakeRecord(fields);
        book.Records.InsertAt(book.Records.Count(), record);
    }
    book.Save();
    ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
    FileBuilder expected;
    expected.verifierBlock(false, std::nullopt).signature("Kivrolen", 2, 7).records(cards);
    EXPECT_EQ(ReadFileBytes(Path("DATA.dat")), expected.bytes);
}

TEST_F(BookTest, AnEncryptedFullBookReadsBackAsItWasSaved) {
    std::vector<std::vector<std::string>> cards = AsRead(GeneratedCards(core::CardCollection::MaxCount));
    core::CardFile book = NewBook();
    for (const auto& fields : cards) {
        auto record = MakeRecord(fields);
        book.Records.InsertAt(book.Records.Count(), record);
    }
    core::BookPassword().Key = CheapKey("large");
    core::BookPassword().PasswordRequired = true;
    book.Save();
    ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_FALSE(Contains(ReadFileBytes(Path("DATA.dat")), "www.example."));

    answers = {"large"};
    core::CardFile again = NewBook();
    again.Load();
    EXPECT_EQ(again.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(FieldsOf(again.Records), cards);
}

}  // namespace
