// The stream layer: round trips of numbers, texts and collections through a file, the
// crash-safe replacement with its backup, and every malformed input refused.
#include "platform/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Gives each test a directory of its own and a registered type number 4242. The tests judge a save
// by the bytes of the files and by the complete list of names left in the directory, which is how
// a forgotten temporary file would show.
class StreamTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the same number is registered again and again
    // under the same name.
    void SetUp() override { platform::RegisterStoredType(4242, "test object"); }
    std::string Path(const std::string& name) const { return dir.file(name); }
    // Lists the top level only, directories included. The order in which a directory is read is
    // unspecified, so the names are sorted to be comparable with a fixed list; '$' sorts before
    // 'd', which puts book.$$$ ahead of book.dat.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    testing_support::TempDir dir;
};

TEST_F(StreamTest, NumbersTextsAndCollectionsRoundTripThroughAFile) {
    // 65535 is the largest length a 16-bit count can hold; one byte more is refused in the next
    // test.
    const std::string longText(65535, 'x');
    // Every byte differs from its neighbours, so a run read or written from the wrong
    // offset shows.
    std::string pattern;
    // The values run from 1 to 251 and then repeat. A shift by a whole 2048-byte buffer still
    // shows, since 2048 is 8 * 251 + 40 and the pattern would be off by 40.
    for (int i = 0; i < 5000; ++i) pattern += static_cast<char>(1 + i % 251);
    // Long enough to cross several 2048-byte buffers in both directions.
    std::vector<std::string> texts = {"", "a", "\xC3\xA9t\xC3\xA9", longText, std::string(3000, '\x01'), pattern};
    platform::OutStream out;
    ASSERT_TRUE(out.create(Path("f")));
    EXPECT_TRUE(out.writeU8(0xAB));
    EXPECT_TRUE(out.writeU16(0xBEEF));
    EXPECT_TRUE(out.writeS16(-2));
    EXPECT_TRUE(out.writeU32(0xDEADBEEF));
    EXPECT_TRUE(out.writeS32(-70000));
    EXPECT_TRUE(out.writeCollectionHeader({3, 7, 5}));
    EXPECT_TRUE(out.writeU16(4242));
    for (const auto& text : texts) EXPECT_TRUE(out.writeText16(text));
    ASSERT_TRUE(out.commit());

    Bytes bytes = ReadFileBytes(Path("f"));
    // Guards the slice below, which would run past the end of a shorter file.
    ASSERT_GE(bytes.size(), 14u);
    // Fixes the byte order on disk, which a round trip alone could not: low byte first, so 0xBEEF
    // is stored as EF BE and -2, or 0xFFFE, as FE FF.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0xAB, 0xEF, 0xBE, 0xFE, 0xFF}));

    platform::InStream in;
    ASSERT_TRUE(in.open(Path("f")));
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int16_t s16 = 0;
    uint32_t u32 = 0;
    int32_t s32 = 0;
    platform::CollectionHeader header;
    // Must read in the order of writing, as nothing here marks where a number starts or how wide
    // it is.
    EXPECT_TRUE(in.readU8(u8) && in.readU16(u16) && in.readS16(s16) && in.readU32(u32) && in.readS32(s32));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(s16, -2);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(s32, -70000);
    // The most allowed is 3, exactly the count. It bounds the count alone: the limit of 7 is above
    // it and still accepted.
    ASSERT_TRUE(in.readCollectionHeader(header, 3));
    EXPECT_EQ(header.count, 3);
    EXPECT_EQ(header.limit, 7);
    EXPECT_EQ(header.delta, 5);
    EXPECT_TRUE(in.readTypeNumber(4242));
    for (const auto& text : texts) {
        std::string read;
        ASSERT_TRUE(in.readText16(read));
        EXPECT_EQ(read, text);
    }
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(in.good());
    // Seeking back reads the same bytes again, also from a buffer already passed.
    ASSERT_TRUE(in.seek(1));
    // Offset 1 is where the 16-bit number starts, behind the single byte 0xAB.
    EXPECT_TRUE(in.readU16(u16));
    EXPECT_EQ(u16, 0xBEEF);
}

TEST_F(StreamTest, ATextLongerThanSixteenBitsIsRefused) {
    platform::OutStream out;
    ASSERT_TRUE(out.create(Path("f")));
    // A length of 65536 does not fit into 16 bits and would wrap to 0. The refusal spoils the
    // whole stream, so commit fails as well and neither the target nor a temporary file remains.
    EXPECT_FALSE(out.writeText16(std::string(65536, 'x')));
    EXPECT_FALSE(out.good());
    EXPECT_FALSE(out.commit());
    EXPECT_TRUE(Files().empty());
}

struct MalformedCase {
    const char* name;
    Bytes bytes;
    // Returns what the read call reported, so false is the expected outcome for each case. It
    // takes the stream as an argument because the same case runs once from memory and once from a
    // file.
    std::function<bool(platform::InStream&)> read;
};

std::vector<MalformedCase> Malformed() {
    using platform::InStream;
    auto header = [](int max) {
        // Captures max by value, since the outer function has returned by the time a test calls
        // this one.
        return [max](InStream& in) {
            platform::CollectionHeader h;
            return in.readCollectionHeader(h, max);
        };
    };
    auto text = [](InStream& in) {
        std::string s;
        return in.readText16(s);
    };
    // Numbers are stored low byte first, so FF FF as a count is -1. The bytes 39 30 are 12345, the
    // very number asked for, and it is refused for not being registered. The bytes 92 10 are 4242,
    // which is registered but is not the 4243 asked for.
    return {
        {"u8_past_the_end", {}, [](InStream& in) { uint8_t v; return in.readU8(v); }},
        {"u16_past_the_end", {1}, [](InStream& in) { uint16_t v; return in.readU16(v); }},
        {"u32_past_the_end", {1, 2, 3}, [](InStream& in) { uint32_t v; return in.readU32(v); }},
        {"bytes_past_the_end", {1, 2}, [](InStream& in) { std::string s; return in.readBytes(3, s); }},
        {"text_length_past_the_end", {5, 0, 'a', 'b'}, text},
        {"text_without_its_length", {5}, text},
        {"text_of_65535_bytes_missing", {0xFF, 0xFF}, text},
        {"header_past_the_end", {1, 0, 1, 0}, header(10)},
        {"negative_count", {0xFF, 0xFF, 0, 0, 1, 0}, header(10)},
        {"limit_below_count", {2, 0, 1, 0, 1, 0}, header(10)},
        {"negative_limit", {1, 0, 0xFF, 0xFF, 1, 0}, header(10)},
        {"count_above_the_most", {11, 0, 11, 0, 1, 0}, header(10)},
        {"unregistered_type_number", {0x39, 0x30}, [](InStream& in) { return in.readTypeNumber(12345); }},
        {"type_number_zero", {0, 0}, [](InStream& in) { return in.readTypeNumber(0); }},
        {"other_registered_type_number", {0x92, 0x10}, [](InStream& in) { return in.readTypeNumber(4243); }},
        {"seek_past_the_end", {1, 2}, [](InStream& in) { return in.seek(3); }},
    };
}

// Takes only the parameter interface from the library, because StreamTest already brings the test
// base class.
class MalformedInputTest : public StreamTest, public ::testing::WithParamInterface<MalformedCase> {};

// Each is refused from memory and from a file alike, and the failure sticks: a
// reader can read a whole record and look once.
TEST_P(MalformedInputTest, IsRefusedAndTheFailureSticks) {
    {
        platform::InStream in(GetParam().bytes);
        EXPECT_FALSE(GetParam().read(in));
        EXPECT_FALSE(in.good());
        uint8_t after = 0;
        // Except in the empty case there is a byte at offset 0, so a failure here comes from the
        // earlier error and not from a lack of data.
        EXPECT_FALSE(in.seek(0) && in.readU8(after));
    }
    WriteFileBytes(Path("f"), GetParam().bytes);
    platform::InStream in;
    ASSERT_TRUE(in.open(Path("f")));
    EXPECT_FALSE(GetParam().read(in));
    EXPECT_FALSE(in.good());
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedInputTest, ::testing::ValuesIn(Malformed()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StreamTest, TheWellFormedNeighboursOfTheMalformedCasesAreRead) {
    // Needed before the read below, since a type number that is not registered is refused even
    // when it matches.
    platform::RegisterStoredType(4243, "other test object");
    // In order: a header of zeros, a header with count 10, limit 10 and delta 1, the type number
    // 0x1093 = 4243, and a text of length 0. That uses up all 16 bytes.
    platform::InStream in(Bytes{0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 1, 0, 0x93, 0x10, 0, 0});
    platform::CollectionHeader h;
    std::string s;
    EXPECT_TRUE(in.readCollectionHeader(h, 10));  // empty
    EXPECT_TRUE(in.readCollectionHeader(h, 10));  // Count at the most
    EXPECT_TRUE(in.readTypeNumber(4243));
    EXPECT_TRUE(in.readText16(s));
    EXPECT_EQ(s, "");
    // The end itself is a valid position; only one beyond it is refused, as with seek(3) on two
    // bytes.
    EXPECT_TRUE(in.seek(in.size()));
}

TEST_F(StreamTest, ADirectoryOrAMissingFileDoesNotOpen) {
    platform::InStream in;
    // On Linux a plain read-only open of a directory succeeds, so the refusal has to come from a
    // look at the kind of file.
    EXPECT_FALSE(in.open(dir.path()));
    EXPECT_FALSE(in.open(Path("missing")));
}

// Where no regular file stands: a FIFO (which would block an open), a directory, a
// device. None is opened, written, renamed or deleted, nor is the backup.
struct OddNameCase {
    const char* name;
    std::function<void(const std::string&)> make;
    bool backupToo;  // the odd thing stands where the backup goes, a file is the target
};

class OddNameTest : public StreamTest, public ::testing::WithParamInterface<OddNameCase> {};

TEST_P(OddNameTest, IsLeftAlone) {
    const OddNameCase& c = GetParam();
    const std::string odd = Path(c.backupToo ? "book.$$$" : "book.dat");
    c.make(odd);
    if (c.backupToo) WriteFileBytes(Path("book.dat"), {1});
    // symlink_status does not follow links, so a link replaced by a regular file would show as a
    // change of type.
    const auto before = std::filesystem::symlink_status(odd).type();

    platform::InStream in;
    EXPECT_FALSE(in.open(odd));
    platform::OutStream out;
    if (c.backupToo) {
        // The save goes through; only the backup is skipped.
        ASSERT_TRUE(out.create(Path("book.dat")));
        out.writeU8(2);
        EXPECT_TRUE(out.commit(odd));
        // The old content {1} is gone at this point, as it had nowhere to be kept.
        EXPECT_EQ(ReadFileBytes(Path("book.dat")), Bytes{2});
    } else {
        EXPECT_FALSE(out.create(odd));
        // After a failed create there is nothing to commit. The name list below also shows that no
        // backup and no temporary file came into being.
        EXPECT_FALSE(out.commit(Path("book.$$$")));
    }
    EXPECT_EQ(std::filesystem::symlink_status(odd).type(), before);
    if (c.backupToo) {
        EXPECT_EQ(Files(), (std::vector<std::string>{"book.$$$", "book.dat"}));
    } else {
        EXPECT_EQ(Files(), std::vector<std::string>{"book.dat"});
    }
}

// The assertion leaves only this function when it fails, not the test that called it.
void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }
void MakeDirectory(const std::string& path) { std::filesystem::create_directories(path + "/inside"); }
// Making a device node takes special rights, so a link to an existing device is used.
void LinkToDevice(const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }

INSTANTIATE_TEST_SUITE_P(Kinds, OddNameTest,
                         ::testing::Values(OddNameCase{"Fifo", MakeFifo, false},
                                           OddNameCase{"Directory", MakeDirectory, false},
                                           OddNameCase{"Device", LinkToDevice, false},
                                           OddNameCase{"DirectoryAsBackup", MakeDirectory, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StreamTest, ALinkIsWrittenThroughAndTheModeOfTheFileIsKept) {
    std::filesystem::create_directory(Path("real"));
    WriteFileBytes(Path("real/book.dat"), {1});
    // Set by chmod, which the umask does not alter, and different from the 0600 of a new file, so
    // a mode that was not carried over shows.
    chmod(Path("real/book.dat").c_str(), 0640);
    std::filesystem::create_symlink("real/book.dat", Path("book.dat"));
    // The link holds a relative path, which is resolved from the directory of the link.
    EXPECT_EQ(platform::SaveTarget(Path("book.dat")), Path("real/book.dat"));

    platform::OutStream out;
    ASSERT_TRUE(out.create(Path("book.dat")));
    out.writeU8(2);
    ASSERT_TRUE(out.commit(Path("real/book.$$$")));
    // Renaming the new file onto the link's own name would have put a regular file in its place
    // and left real/book.dat old.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("book.dat")));
    EXPECT_EQ(ReadFileBytes(Path("book.dat")), Bytes{2});
    EXPECT_EQ(ReadFileBytes(Path("real/book.$$$")), Bytes{1});
    struct stat info {};
    ASSERT_EQ(stat(Path("real/book.dat").c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file is the user's alone.
    ASSERT_TRUE(out.create(Path("new.dat")));
    // The stream is used again after its first commit. Nothing was written, so an empty file is
    // put in place, and with no earlier file to take a mode from it gets 0600.
    ASSERT_TRUE(out.commit());
    ASSERT_EQ(stat(Path("new.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A leftover is a regular file named after the target plus .tmp- and six characters. "short" has
// five, other.dat belongs to another target, and dirXYZ fits the pattern but is a directory, so
// these three stay.
TEST_F(StreamTest, TheLeftoversOfCutSavesAreRemovedAndNothingElse) {
    WriteFileBytes(Path("book.dat"), {1});
    WriteFileBytes(Path("book.dat.tmp-a1B2c3"), Bytes(5000, 7));
    WriteFileBytes(Path("book.dat.tmp-short"), {1});
    WriteFileBytes(Path("other.dat.tmp-a1B2c3"), {1});
    std::filesystem::create_directory(Path("book.dat.tmp-dirXYZ"));
    platform::RemoveLeftoverTemporaries(Path("book.dat"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"book.dat", "book.dat.tmp-dirXYZ", "book.dat.tmp-short",
                                                 "other.dat.tmp-a1B2c3"}));
}

TEST_F(StreamTest, CommitKeepsThePreviousFileAsTheBackup) {
    WriteFileBytes(Path("book.dat"), {1});
    WriteFileBytes(Path("book.$$$"), {0});
    platform::OutStream out;
    ASSERT_TRUE(out.create(Path("book.dat")));
    out.writeU8(2);
    // Until commit the target is untouched and the new bytes live under another name.
    EXPECT_EQ(ReadFileBytes(Path("book.dat")), Bytes{1});
    // The target, the old backup and the temporary file.
    EXPECT_EQ(Files().size(), 3u);
    ASSERT_TRUE(out.commit(Path("book.$$$")));
    EXPECT_EQ(ReadFileBytes(Path("book.dat")), Bytes{2});
    // The previous content of the target replaces the older backup {0}; only one generation is
    // kept.
    EXPECT_EQ(ReadFileBytes(Path("book.$$$")), Bytes{1});
    EXPECT_EQ(Files(), (std::vector<std::string>{"book.$$$", "book.dat"}));
}

// With no earlier book.dat there is nothing to back up, and the existing backup must not be
// removed or overwritten by the new content.
TEST_F(StreamTest, CommitWithoutAPreviousFileLeavesTheBackupAlone) {
    WriteFileBytes(Path("book.$$$"), {7});
    platform::OutStream out;
    ASSERT_TRUE(out.create(Path("book.dat")));
    out.writeU8(2);
    ASSERT_TRUE(out.commit(Path("book.$$$")));
    EXPECT_EQ(ReadFileBytes(Path("book.$$$")), Bytes{7});
    EXPECT_EQ(ReadFileBytes(Path("book.dat")), Bytes{2});
}

TEST_F(StreamTest, DiscardOrDestructionLeavesTheTargetAsItWas) {
    WriteFileBytes(Path("book.dat"), {1});
    {
        // Goes out of scope without commit or discard, so the destructor has to drop the temporary
        // file.
        platform::OutStream out;
        ASSERT_TRUE(out.create(Path("book.dat")));
        out.writeU8(2);
    }
    platform::OutStream out;
    ASSERT_TRUE(out.create(Path("book.dat")));
    out.writeU8(3);
    out.discard();
    EXPECT_EQ(ReadFileBytes(Path("book.dat")), Bytes{1});
    EXPECT_EQ(Files(), std::vector<std::string>{"book.dat"});
}

TEST_F(StreamTest, CreateFailsWhereNoFileCanBeMade) {
    platform::OutStream out;
    // Missing parent directories are not created. The stream then refuses writes and commit by
    // returning false, so a caller may check the result at commit alone.
    EXPECT_FALSE(out.create(Path("no/such/dir/book.dat")));
    EXPECT_FALSE(out.writeU8(1));
    EXPECT_FALSE(out.commit());
}

}  // namespace
