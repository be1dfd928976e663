// Load and Save of a full generated book held against the layout written out by hand:
// every record, every field, the order, in every layout read, and the bytes written.
#include <utime.h>

#include <random>

#include "book_test_support.h"
#include "platform/text_codec.h"
#include "tests/support/generated_book.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace booktest;

// Copies just the fields; serial numbers are left behind, because the comparisons below are on
// field texts.
std::vector<std::vector<std::string>> GeneratedCards(int count) {
    std::vector<std::vector<std::string>> cards;
    for (const auto& record : testing_support::GeneratedRecords(count, 51)) cards.push_back(record->Fields);
    return cards;
}

// What a text read from a file becomes: cut at a zero byte, then taken as UTF-8 or
// else as Windows-1252.
std::vector<std::vector<std::string>> AsRead(std::vector<std::vector<std::string>> cards) {
    for (auto& fields : cards) {
        // With no zero byte, find answers npos and substr keeps the whole text. A text of a, zero,
        // b becomes a, and one that starts with zero becomes empty.
        for (std::string& text : fields) text = platform::StoredTextToUtf8(text.substr(0, text.find('\0')));
    }
    return cards;
}

// What stands before the records: Current has a verifier block and a signature, MaskedPassword a
// masked password block and a signature, NoPasswordBlock the signature alone, Plain nothing.
enum class Layout { Current, MaskedPassword, NoPasswordBlock, Plain };

struct LayoutCase {
    const char* name;
    Layout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LargeBookFile : public BookTest, public ::testing::WithParamInterface<LayoutCase> {};

bool Scrambled(Layout layout) { return layout == Layout::Current || layout == Layout::MaskedPassword; }

TEST_P(LargeBookFile, LoadReadsEveryRecordOfAFullBookInItsOrder) {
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
    book.SetSerialTieBreak(true);
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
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
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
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
        EXPECT_EQ(book.Load().value, core::LoadResult::Unreadable);
        EXPECT_EQ(book.Records.Count(), 0) << size;
        ASSERT_FALSE(messages.empty()) << size;
        EXPECT_EQ(messages.back().text, CorruptText) << size;
    }
}

// A book read through a window that moves on through the file: texts of every length
// up to the longest lie across the window's edges at ever other places, and what is
// read is hashed as the whole file, the bytes after the records too: a touched file
// with the same bytes is no other program's version at the next save.
TEST_P(LargeBookFile, TextsAcrossTheReadingWindowLoadAndTheFileCountsAsOurs) {
    std::vector<std::vector<std::string>> cards;
    std::mt19937 random(53);
    for (int i = 0; i < 60; ++i) {
        const std::size_t longest = i % 3 == 0 ? 0xFFFF : 1 + random() % 0xFFFF;
        cards.push_back({"25/01/01", std::string(1 + random() % 40, static_cast<char>('a' + i % 26)),
                         std::string(longest, static_cast<char>('A' + i % 26)), std::string(random() % 300, 'n')});
    }
    FileBuilder file;
    if (GetParam().layout == Layout::Current) file.verifierBlock(false, std::nullopt);
    if (GetParam().layout == Layout::MaskedPassword) file.maskedPasswordBlock(false, "");
    if (GetParam().layout != Layout::Plain) file.signature();
    file.records(cards).raw(std::string(70000, 't'));
    WriteFileBytes(Path("DATA.dat"), file.bytes);

    core::CardFile book = NewBook();
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    ASSERT_EQ(FieldsOf(book.Records), cards);
    struct utimbuf times {1000000000, 1000000000};
    ASSERT_EQ(utime(Path("DATA.dat").c_str(), &times), 0);
    book.Records.At(0).Fields[core::CategoryField] = "changed";
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    EXPECT_TRUE(messages.empty());
    for (const auto& entry : std::filesystem::directory_iterator(workDir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("conflict"), std::string::npos) << entry.path();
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
    book.SetKeyRange(2, 7);
    for (const auto& fields : cards) {
        auto record = MakeRecord(fields);
        book.Records.InsertAt(book.Records.Count(), record);
    }
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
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
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
    EXPECT_FALSE(Contains(ReadFileBytes(Path("DATA.dat")), "www.example."));

    answers = {"large"};
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    EXPECT_EQ(again.Status, core::CardFile::StatusIdle);
    EXPECT_EQ(FieldsOf(again.Records), cards);
}

// The encrypted layout by hand, one libsodium call after another on one thread: the
// header, each chunk in turn (the first bound to everything before it, the last
// tagged final), the checksum of it all.
Bytes EncryptByHand(const Bytes& signatureBlock, const Bytes& recordsBlock, const core::BookKey& key) {
    FileBuilder file;
    file.raw(std::string(signatureBlock.begin(), signatureBlock.end()));
    file.u16(core::EncryptedMarker).u32(key.parameters().opsLimit);
    file.u32(static_cast<uint32_t>(key.parameters().memLimit)).u32(static_cast<uint32_t>(key.parameters().memLimit >> 32));
    file.bytes.insert(file.bytes.end(), key.parameters().salt.begin(), key.parameters().salt.end());
    crypto_secretstream_xchacha20poly1305_state state;
    uint8_t header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    {
        core::BookKey::Access access(key);
        crypto_secretstream_xchacha20poly1305_init_push(&state, header, access.bytes());
    }
    file.bytes.insert(file.bytes.end(), header, header + sizeof header);
    const Bytes bound = file.bytes;
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(core::ChunkSize, recordsBlock.size() - offset);
        const bool last = offset + length == recordsBlock.size();
        Bytes chunk(length + crypto_secretstream_xchacha20poly1305_ABYTES);
        crypto_secretstream_xchacha20poly1305_push(
            &state, chunk.data(), nullptr, recordsBlock.data() + offset, length, offset == 0 ? bound.data() : nullptr,
            offset == 0 ? bound.size() : 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        file.bytes.insert(file.bytes.end(), chunk.begin(), chunk.end());
        offset += length;
    } while (offset < recordsBlock.size());
    uint8_t sum[core::ChecksumSize];
    crypto_generichash(sum, sizeof sum, file.bytes.data(), file.bytes.size(), nullptr, 0);
    file.bytes.insert(file.bytes.end(), sum, sum + sizeof sum);
    return file.bytes;
}

// The records block of a file of that layout whose chunks start at `chunksAt`, read by
// hand; none when the checksum, a chunk or the final tag is wrong.
std::optional<Bytes> DecryptByHand(const Bytes& file, std::size_t chunksAt, const core::BookKey& key) {
    const std::size_t end = file.size() - core::ChecksumSize;
    uint8_t sum[core::ChecksumSize];
    crypto_generichash(sum, sizeof sum, file.data(), end, nullptr, 0);
    if (!std::equal(sum, sum + sizeof sum, file.begin() + static_cast<long>(end))) return std::nullopt;
    crypto_secretstream_xchacha20poly1305_state state;
    {
        core::BookKey::Access access(key);
        if (crypto_secretstream_xchacha20poly1305_init_pull(
                &state, file.data() + chunksAt - crypto_secretstream_xchacha20poly1305_HEADERBYTES, access.bytes()) != 0) {
            return std::nullopt;
        }
    }
    Bytes block;
    for (std::size_t at = chunksAt; at < end;) {
        const std::size_t length = std::min(core::ChunkSize + crypto_secretstream_xchacha20poly1305_ABYTES, end - at);
        Bytes plain(length - crypto_secretstream_xchacha20poly1305_ABYTES);
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), nullptr, &tag, file.data() + at, length,
                                                       at == chunksAt ? file.data() : nullptr,
                                                       at == chunksAt ? chunksAt : 0) != 0) {
            return std::nullopt;
        }
        block.insert(block.end(), plain.begin(), plain.end());
        at += length;
        if ((tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) != (at == end)) return std::nullopt;
    }
    return block;
}

// Cards whose records block is `size` bytes: records of a Date and one long text.
std::vector<std::vector<std::string>> CardsOfBlockSize(std::size_t size) {
    constexpr std::size_t Header = 7, RecordOverhead = 8 + 2 + 8 + 2;
    std::vector<std::vector<std::string>> cards;
    std::size_t taken = Header;
    while (size - taken > 60000 + 2 * RecordOverhead) {
        cards.push_back({"25/01/01", std::string(60000, static_cast<char>('a' + cards.size() % 26))});
        taken += RecordOverhead + 60000;
    }
    cards.push_back({"25/01/02", std::string(size - taken - RecordOverhead, 'z')});
    return cards;
}

struct BlockCase {
    const char* name;
    std::size_t cards;      // generated cards, when not zero
    std::size_t blockSize;  // else the size of the records block
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class EncryptedLayoutByHand : public BookTest, public ::testing::WithParamInterface<BlockCase> {
protected:
    std::vector<std::vector<std::string>> Cards() const {
        if (GetParam().cards != 0) return AsRead(GeneratedCards(static_cast<int>(GetParam().cards)));
        return CardsOfBlockSize(GetParam().blockSize);
    }
};

// Save's bytes, read back by hand, are the records block as the layout writes it
// and the checksum of the file; a file encrypted by hand loads every record in order.
TEST_P(EncryptedLayoutByHand, SaveAndLoadAgreeWithTheLayoutDoneStepByStep) {
    const std::vector<std::vector<std::string>> cards = Cards();
    FileBuilder block;
    block.records(cards);
    if (GetParam().cards == 0) {
        ASSERT_EQ(block.bytes.size(), GetParam().blockSize);
    }

    core::CardFile book = NewBook();
    book.SetKeyRange(1, 4);
    for (const auto& fields : cards) {
        auto record = MakeRecord(fields);
        book.Records.InsertAt(book.Records.Count(), record);
    }
    core::BookPassword().Key = CheapKey("large");
    core::BookPassword().PasswordRequired = true;
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
    const core::BookKey& key = *core::BookPassword().Key;
    const Bytes saved = ReadFileBytes(Path("DATA.dat"));
    FileBuilder signature;
    signature.signature("Kivrolen", 1, 4);
    ASSERT_TRUE(std::equal(signature.bytes.begin(), signature.bytes.end(), saved.begin()));
    const std::optional<Bytes> decrypted = DecryptByHand(saved, signature.bytes.size() + 2 + 4 + 8 + 16 + 24, key);
    ASSERT_TRUE(decrypted);
    EXPECT_TRUE(*decrypted == block.bytes);
    // Built again into bytes that held a larger file, whose room is used again.
    Bytes reused(saved.size() + core::ChunkSize + 5, 0xA5);
    ASSERT_TRUE(core::DataFileBytes(book.Records, core::BookPassword(), reused));
    const std::optional<Bytes> rebuilt = DecryptByHand(reused, signature.bytes.size() + 2 + 4 + 8 + 16 + 24, key);
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(*rebuilt == block.bytes);

    signature = FileBuilder();
    signature.signature("Kivrolen", 2, 3);
    WriteFileBytes(Path("DATA.dat"), EncryptByHand(signature.bytes, block.bytes, key));
    core::ClearBookPassword();
    answers = {"large"};
    core::CardFile again = NewBook();
    EXPECT_TRUE(testing_support::Loaded(again.Load()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(again.Status, core::CardFile::StatusIdle);
    EXPECT_TRUE(FieldsOf(again.Records) == cards);
    EXPECT_EQ(again.Rule().KeyStart, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, EncryptedLayoutByHand,
    ::testing::Values(BlockCase{"full_generated_book", core::CardCollection::MaxCount, 0},
                      BlockCase{"one_byte_short_of_a_chunk", 0, core::ChunkSize - 1},
                      BlockCase{"one_chunk", 0, core::ChunkSize},
                      BlockCase{"one_byte_past_a_chunk", 0, core::ChunkSize + 1},
                      BlockCase{"three_chunks", 0, 3 * core::ChunkSize},
                      BlockCase{"past_three_chunks", 0, 3 * core::ChunkSize + 17}),
    [](const ::testing::TestParamInfo<BlockCase>& p) { return std::string(p.param.name); });

}  // namespace
