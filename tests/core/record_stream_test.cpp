// The records read one at a time against what Load reads from the same file: either
// the stream declines, or it gives Load's records, numbered in Load's order.
#include <gtest/gtest.h>

#include <algorithm>

#include "book_test_support.h"
#include "core/record_stream.h"
#include "tests/support/generated_book.h"

namespace {

using namespace booktest;
using Cards = std::vector<std::vector<std::string>>;

class RecordStreamTest : public BookTest {
protected:
    // A record is plain when every text is ASCII without a zero byte, and then its
    // texts lie end to end in field order.
    static void CheckJoined(const core::RecordView& record, const std::vector<std::string>& fields) {
        const bool plain = std::all_of(fields.begin(), fields.end(), [](const std::string& text) {
            return std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
        });
        EXPECT_EQ(record.Plain(), plain);
        if (!plain) return;
        std::string joined, firstTen;
        for (std::size_t field = 0; field < fields.size(); ++field) {
            joined += fields[field];
            if (field < core::CardFieldCount) firstTen += fields[field];
        }
        EXPECT_EQ(record.Joined(fields.size()), joined);
        EXPECT_EQ(record.Joined(core::CardFieldCount), firstTen);
        EXPECT_EQ(record.Joined(0), "");
    }

    // Streams the file, then loads it; the stream's records must be Load's whenever it
    // reads the file at all.
    void Agree(const Bytes& bytes, bool streams) {
        WriteFileBytes(Path("DATA.dat"), bytes);
        Cards streamed;
        int last = 0;
        const bool read = core::ForEachRecord(Path("DATA.dat"), [&](int number, const core::RecordView& record) {
            EXPECT_EQ(number, last + 1);
            last = number;
            streamed.push_back(record.Record().Fields);
            CheckJoined(record, streamed.back());
        });
        EXPECT_EQ(read, streams);
        if (!read) return;
        core::CardFile book = NewBook();
        ASSERT_EQ(book.Load().value, core::LoadResult::Loaded);
        EXPECT_EQ(book.Status, core::CardFile::StatusIdle);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(streamed, FieldsOf(book.Records));
    }
};

const Cards Mixed = {
    Card("24/01/31", {"Mail", "Web", "Home", "ann", "pw1"}),
    Card("", {"no date", "is kept where the file has it"}),
    Card("23/05/02", {"Bank", "caf\xE9", "", "bob"}),  // out of order, and a text of the older code page
    {"22/01/01"},                                     // a short field list
    {"25/01/01", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "eleventh"},
    {},
};

// Records that reuse what the ones before them left: shorter texts and fewer fields
// after longer ones, texts of the older code page among plain ones and after them, and
// a record larger than the reader's first room.
const Cards Reusing = {
    Card("24/01/01", {"a long destination", "Type", "Category", "a long user name", "pw1", "pw2", "pw3", "", "notes"}),
    {"24/01/02", "ab"},
    Card("24/01/03", {"caf\xE9", "plain", "", "na\xEFve"}),
    {"24/01/04", "x", "y"},
    Card("24/01/05", {"d\xE9j\xE0", "", "more\xA0", "z", "", "", "", "", std::string(3000, '\xE8')}),
    {"", "", std::string(3000, 'w'), std::string(3000, 'v'), "caf\xC3\xA9"},
    {"24/01/06"},
    Card("24/01/07", {"last"}),
};

TEST_F(RecordStreamTest, ReadsOnlyTheCurrentLayoutWithoutAPasswordAsLoadDoes) {
    const std::optional<core::Verifier> verifier = CheapVerifier("secret");
    ASSERT_TRUE(verifier);
    struct Case {
        const char* name;
        Bytes bytes;
        bool streams;
    };
    const Case cases[] = {
        {"records in any order, undated ones too", FileBuilder().verifierBlock(false, std::nullopt).signature().records(Mixed).bytes, true},
        {"records after longer ones", FileBuilder().verifierBlock(false, std::nullopt).signature().records(Reusing).bytes, true},
        {"no records", FileBuilder().verifierBlock(false, std::nullopt).signature().records({}).bytes, true},
        {"a key range", FileBuilder().verifierBlock(false, std::nullopt).signature("Kivrolen", 1, 4).records(Mixed).bytes, true},
        {"bytes after the block", FileBuilder().verifierBlock(false, std::nullopt).signature().records(Mixed).raw("more").bytes, true},
        {"a password asked for", FileBuilder().verifierBlock(true, verifier).signature().records(Mixed).bytes, false},
        {"a verifier not asked for", FileBuilder().verifierBlock(false, verifier).signature().records(Mixed).bytes, false},
        {"the older masked layout", FileBuilder().maskedPasswordBlock(false, "").signature().records(Mixed).bytes, false},
        {"the layout with a signature only", FileBuilder().signature().records(Mixed).bytes, false},
        {"the plain layout", FileBuilder().records(Mixed).bytes, false},
        {"no signature", FileBuilder().verifierBlock(false, std::nullopt).records(Mixed).bytes, false},
        {"another product's", FileBuilder().verifierBlock(false, std::nullopt).signature("Other").records(Mixed).bytes, false},
        {"a record of another type", FileBuilder().verifierBlock(false, std::nullopt).signature().u16(1).u16(1).u16(1).u16(9992).u16(0).u16(0).u16(1).u8(1).bytes, false},
        {"more records than its room", FileBuilder().verifierBlock(false, std::nullopt).signature().u16(2).u16(1).u16(1).bytes, false},
        {"a field list longer than the file", FileBuilder().verifierBlock(false, std::nullopt).signature().u16(1).u16(1).u16(1).u16(9991).u16(300).u16(300).u16(1).u16(0).u8(1).bytes, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        Agree(c.bytes, c.streams);
    }
}

TEST_F(RecordStreamTest, AFileCutShortAnywhereIsLeftToLoad) {
    const Bytes whole = FileBuilder().verifierBlock(false, std::nullopt).signature().records(Mixed).bytes;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        Agree(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), false);
    }
}

TEST_F(RecordStreamTest, ALargeBookAsSaveWritesIt) {
    core::CardFile book = NewBook();
    book.SetSerialTieBreak(true);
    // Texts long enough that records and texts cross the reader's pieces.
    std::vector<std::unique_ptr<core::CardRecord>> records = testing_support::GeneratedRecords(3000, 7);
    for (int i = 0; i < 40; ++i) {
        std::vector<std::string>& fields = records[static_cast<std::size_t>(i) * 50]->Fields;
        fields.resize(core::CardFieldCount);
        fields[core::NotesField] = std::string(4000, 'n');
    }
    book.InsertAll(records);
    ASSERT_FALSE(book.Save(core::BookPassword()).failed());
    Agree(ReadFileBytes(Path("DATA.dat")), true);
}

}  // namespace
