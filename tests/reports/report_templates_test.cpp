/*
 * Checks how report templates are stored in and read from their binary file. The tests reach the
 * reader two ways: through SaveReportTemplates and LoadReportTemplates in a temporary working
 * directory, and through byte images built by hand and streamed into ReadReportTemplates. The
 * hand-built images fix the layout independently of the writer, so a slip made alike in writing
 * and reading still shows. Besides the list, the tests look at the outcome status, since a damaged
 * file still yields the templates ahead of the damage. The byte offsets follow from the layout and
 * change with it.
 */
#include <gtest/gtest.h>

#include "platform/stream.h"
#include "reports/report_template.h"
#include "tests/support/file_bytes.h"
#include "tests/support/side_file_outcomes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace reports;
using testing_support::ByteBuilder;
using testing_support::Bytes;

class ReportTemplatesTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration has to bear repetition when several tests share a
    // process.
    void SetUp() override { RegisterReportStoredTypes(); }
};

ReportTemplate Sample(const std::string& name) {
    ReportTemplate item;
    item.name = name;
    // The mix of zeros and ones makes a shifted option word show up when a loaded template is
    // compared with this one.
    item.options = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0};
    item.GroupByField = GroupByCategory;
    item.OrderByField = 4;
    item.font = DefaultReportFont(600, 96);
    item.font.italic = 1;
    return item;
}

// One template by hand, as the file layout gives it.
ByteBuilder& StoredTemplate(ByteBuilder& b, const std::string& name, uint16_t grouping, int16_t ordering,
                            uint16_t word = 1) {
    // Returns the builder so that a caller can append the closing duplicates byte or leave it out.
    // A record takes 90 bytes plus the name: type 2, name length 2, options 32, grouping 2,
    // ordering 2, font 50.
    b.u16(ReportTemplateType).text16(name);
    for (int i = 0; i < PrintOptionWordCount; ++i) b.u16(word);
    b.u16(grouping).s16(ordering);
    // The font is five 16-bit numbers, eight single bytes and a 32-byte face; the fifth number is
    // the weight.
    b.s16(-16).s16(0).s16(0).s16(0).s16(700);
    b.u8(1).u8(0).u8(0).u8(0).u8(7).u8(2).u8(2).u8(2);
    std::string face = "Arial";
    // The face has a fixed width, so the short name is padded with NULs; otherwise whatever
    // follows the record would be read from the wrong place.
    face.resize(FaceNameSize, '\0');
    return b.raw(face);
}

platform::FileReading<ReportTemplateList> ReadWithOutcome(const Bytes& bytes) {
    platform::InStream in(bytes);
    return ReadReportTemplates(in);
}

ReportTemplateList Read(const Bytes& bytes) { return ReadWithOutcome(bytes).value; }

TEST_F(ReportTemplatesTest, SavedTemplatesReadBackInNameOrderWithTheirLayout) {
    // Save and load take no path, so the temporary working directory has to be in place before
    // either is called.
    testing_support::TempWorkDir dir;
    ReportTemplateList list;
    ASSERT_TRUE(list.insert(Sample("mail")));
    ReportTemplate none = Sample("Bank");
    none.GroupByField = NoGrouping;
    ASSERT_TRUE(list.insert(none));
    // Names are unique with letter case ignored, so this one is refused beside "Bank" and the file
    // holds two templates.
    EXPECT_FALSE(list.insert(Sample("BANK")));
    ASSERT_EQ(SaveReportTemplates(list).status, platform::FileStatus::Written);

    const Bytes bytes = testing_support::ReadFileBytes(ReportTemplatesFileName);
    // Header 6, two templates of 2 + 2 + L + 32 + 2 + 2 + 50, duplicates byte.
    ASSERT_EQ(bytes.size(), 6u + (2 + 2 + 4 + 86) + (2 + 2 + 4 + 86) + 1);
    // Count 2, limit 2 and delta 1, each a 16-bit word with its low byte first.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{2, 0, 2, 0, 1, 0}));
    EXPECT_EQ(bytes[6], 0x1E);  // 8990
    EXPECT_EQ(bytes[7], 0x23);
    // "Bank" first; its grouping word holds 255 for no grouping.
    EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 14), "Bank");
    // The name ends at 6 + 2 + 2 + 4 = 14 and 32 bytes of options follow, so the grouping word is
    // at 46.
    EXPECT_EQ(bytes[14 + 32], 255);
    EXPECT_EQ(bytes[14 + 33], 0);
    EXPECT_EQ(bytes.back(), 0);

    const platform::FileReading<ReportTemplateList> read = LoadReportTemplates();
    EXPECT_EQ(read.outcome.status, platform::FileStatus::Read);
    const ReportTemplateList& loaded = read.value;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "Bank");
    EXPECT_EQ(loaded[0].GroupByField, NoGrouping);
    EXPECT_EQ(loaded[1].name, "mail");
    // Sample's argument sets only the name, so any name gives the options and font to compare
    // with.
    EXPECT_EQ(loaded[1].options, Sample("x").options);
    EXPECT_EQ(loaded[1].GroupByField, GroupByCategory);
    EXPECT_EQ(loaded[1].OrderByField, 4);
    EXPECT_EQ(loaded[1].font, Sample("x").font);
}

TEST_F(ReportTemplatesTest, AMissingFileIsAnEmptyList) {
    testing_support::TempWorkDir dir;
    EXPECT_TRUE(LoadReportTemplates().value.empty());
}

TEST_F(ReportTemplatesTest, AFileThatCannotBeWrittenIsReported) {
    testing_support::TempWorkDir dir;
    // A directory in the file's place cannot be replaced, not even by root.
    std::filesystem::create_directory(ReportTemplatesFileName);
    ReportTemplateList list;
    list.insert(Sample("lost"));
    const platform::FileOutcome outcome = SaveReportTemplates(list);
    EXPECT_EQ(outcome.status, platform::FileStatus::NotWritten);
    EXPECT_EQ(outcome.error, platform::NotRegularFileError);
    EXPECT_TRUE(std::filesystem::is_directory(ReportTemplatesFileName));
}

TEST_F(ReportTemplatesTest, ReadingKeepsTheDelta) {
    ByteBuilder b;
    // Count, limit and delta all differ, so taking the wrong header word for the delta would show.
    b.s16(1).s16(4).s16(10);
    StoredTemplate(b, "One", 2, 1).u8(0);
    EXPECT_EQ(Read(b.bytes).delta, 10);
}

TEST_F(ReportTemplatesTest, StoredValuesOutsideTheirRangeReadAsTheDefaults) {
    ByteBuilder b;
    b.s16(1).s16(1).s16(1);
    // The template stays in the list with its bad values replaced, while the status still reports
    // damage. Option words of 7 read as 0, not as 1.
    StoredTemplate(b, "Odd", 0x0107, 3, 7).u8(0);
    const platform::FileReading<ReportTemplateList> read = ReadWithOutcome(b.bytes);
    EXPECT_EQ(read.outcome.status, platform::FileStatus::Damaged);
    const ReportTemplateList& list = read.value;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].GroupByField, NoGrouping);  // 7 is no grouping code
    EXPECT_EQ(list[0].OrderByField, 0);           // 3 is no ordering code
    for (uint16_t word : list[0].options) EXPECT_EQ(word, 0);
    EXPECT_EQ(list[0].font.face(), "Arial");
    EXPECT_EQ(list[0].font.weight, 700);
}

struct DamagedCase {
    const char* what;
    Bytes bytes;
    std::vector<std::string> names;
    // Damaged is the default, so only the rows that should read in full name another status.
    platform::FileStatus status = platform::FileStatus::Damaged;
};

Bytes TwoTemplates() {
    ByteBuilder b;
    // The finished image has 196 bytes: header 6, Alpha 95, Beta 94 and the duplicates byte.
    b.s16(2).s16(2).s16(1);
    StoredTemplate(b, "Alpha", 2, 0);
    StoredTemplate(b, "Beta", 3, 1);
    return b.u8(0).bytes;
}

// Takes the bytes by value, as Patched does, so the shared image stays whole for the next case.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes Patched(Bytes bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

TEST_F(ReportTemplatesTest, DamagedFilesKeepTheTemplatesReadBeforeTheDamage) {
    const Bytes good = TwoTemplates();
    // Beta's record starts at byte 101, after the header and Alpha's 95 bytes.
    const std::size_t second = 6 + 2 + 2 + 5 + 86;
    // The face fills all 32 bytes and leaves no closing NUL, so 31 letters are expected back. The
    // 18 words are the 16 options, grouping and ordering; the 18 zero bytes are the font's numbers
    // and single bytes.
    ByteBuilder unterminated;
    unterminated.s16(1).s16(1).s16(1).u16(ReportTemplateType).text16("Face");
    for (int i = 0; i < 18; ++i) unterminated.u16(0);
    unterminated.zeros(18).raw(std::string(32, 'F')).u8(0);
    ByteBuilder repeated;
    repeated.s16(2).s16(2).s16(1);
    StoredTemplate(repeated, "Same", 2, 0);
    StoredTemplate(repeated, "SAME", 3, 0);
    ByteBuilder hugeCount;
    hugeCount.s16(32767).s16(32767).s16(1);
    StoredTemplate(hugeCount, "Only", 2, 0);
    ByteBuilder emptyName;
    emptyName.s16(1).s16(1).s16(1);
    StoredTemplate(emptyName, "", 2, 0);

    // With 0x80 in byte 1 the count is 0x8002, or -32766 when signed. With 0xFF in byte 8 the name
    // claims 255 bytes in a file of 196. The cut at 66 falls 15 bytes into Alpha's font, which
    // starts at 51, and the cut at 121 falls among Beta's options. A missing duplicates byte alone
    // does not count as damage.
    const std::vector<DamagedCase> cases = {
        {"empty file", {}, {}},
        {"header cut", Cut(good, 4), {}},
        {"negative count", Patched(good, 1, 0x80), {}},
        {"limit below count", Patched(good, 2, 1), {}},
        {"first template cut in its font", Cut(good, 6 + 60), {}},
        {"second template cut", Cut(good, second + 20), {"Alpha"}},
        {"intact", good, {"Alpha", "Beta"}, platform::FileStatus::Read},
        {"no duplicates byte", Cut(good, good.size() - 1), {"Alpha", "Beta"}, platform::FileStatus::Read},
        {"another type number", Patched(good, second, 0x1F), {"Alpha"}},
        {"name longer than the file", Patched(good, 8, 0xFF), {}},
        {"count beyond the templates", hugeCount.bytes, {"Only"}},
        {"empty name", emptyName.bytes, {}},
        {"repeated name, letter case aside", repeated.bytes, {"Same"}},
    };
    for (const DamagedCase& c : cases) {
        const platform::FileReading<ReportTemplateList> read = ReadWithOutcome(c.bytes);
        EXPECT_EQ(read.outcome.status, c.status) << c.what;
        const ReportTemplateList& list = read.value;
        std::vector<std::string> names;
        for (const ReportTemplate& item : list.items()) names.push_back(item.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
    const platform::FileReading<ReportTemplateList> faceRead = ReadWithOutcome(unterminated.bytes);
    EXPECT_EQ(faceRead.outcome.status, platform::FileStatus::Damaged);
    const ReportTemplateList& face = faceRead.value;
    ASSERT_EQ(face.size(), 1u);
    EXPECT_EQ(face[0].font.face(), std::string(31, 'F'));
}

TEST_F(ReportTemplatesTest, EveryWayTheFileIsFoundHasItsOutcomeAndNoneIsTold) {
    testing_support::TempWorkDir dir;
    const Bytes good = TwoTemplates();
    // Twenty bytes less ends the image at 176, inside Beta's face name, which makes it the damaged
    // variant.
    testing_support::ExpectReadOutcomes({ReportTemplatesFileName, [] { return LoadReportTemplates().outcome; }, good,
                                         Cut(good, good.size() - 20), std::nullopt});
}

TEST_F(ReportTemplatesTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    testing_support::TempWorkDir dir;
    ReportTemplateList list;
    list.insert(Sample("kept"));
    testing_support::ExpectWriteFailures(ReportTemplatesFileName, [&] { return SaveReportTemplates(list); });
}

}  // namespace
