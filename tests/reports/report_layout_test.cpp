/*
 * Lays out small books and compares the finished lines, cells, file text and pages with expected
 * ones. The fixture holds the records and one layout: a test adds records, picks fields and
 * grouping, and build() then orders the records and hands them to BuildBookReport, whose result
 * ReportText can turn into file text. The remaining tests call the wrapping, measuring and paging
 * functions directly. Widths come from simple functions of the character count, so each expected
 * break can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "core/book_options.h"
#include "reports/report_builder.h"
#include "reports/report_file.h"

namespace {

using namespace reports;
using Lines = std::vector<std::string>;

// Every character is 10 printer pixels wide.
int TenEach(std::string_view text) { return static_cast<int>(text.size()) * 10; }

// A line's style travels as its first character, so expected lines are built by putting this in
// front of the text.
const std::string Names(1, FieldNameStyle);
const std::string Heading(1, GroupHeadingStyle);

class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records store the year first, so "24/01/04" is expected as "01/04/24". The format comes
        // from the shared options, not from the layout.
        core::CurrentOptions().DateFormat = 1;  // MM/DD/YY
        layout_.options = PrintSettings{}.PrintOptions;
        layout_.pageWidth = 1000;
        layout_.width = TenEach;
    }

    // Fields not passed in stay empty. The returned pointer remains valid when records_ grows,
    // since the vector moves only the owning pointers.
    const core::CardRecord* add(const std::string& date, const std::string& type, const std::string& user,
                                int32_t serial) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields.assign(10, std::string());
        record->Fields[0] = date;
        record->Fields[2] = type;
        record->Fields[4] = user;
        record->SerialNumber = serial;
        records_.push_back(std::move(record));
        return records_.back().get();
    }

    std::vector<const core::CardRecord*> book() const {
        std::vector<const core::CardRecord*> all;
        for (const auto& record : records_) all.push_back(record.get());
        return all;
    }

    // Touches words 0 to 9 only, so the rows, columns and field name switches keep what a test has
    // set, whichever comes first.
    void printOnly(std::initializer_list<int> fields) {
        for (int i = 0; i < 10; ++i) layout_.options[static_cast<std::size_t>(i)] = 0;
        for (int i : fields) layout_.options[static_cast<std::size_t>(i)] = 1;
    }

    void groupByType(int16_t order) {
        layout_.GroupByField = GroupByType;
        layout_.OrderByField = order;
        layout_.groups = {"Bank", "Mail", "Shop"};
    }

    // Ordering comes before grouping: the builder receives records already sorted, and each group
    // lists them in that order.
    ReportSections build() {
        return BuildBookReport(ReportOrder(book(), layout_.GroupByField, layout_.OrderByField), layout_);
    }

    ReportLayout layout_;
    std::vector<std::unique_ptr<core::CardRecord>> records_;
};

TEST_F(ReportLayoutTest, GroupsInRowsHaveHeadingsOrderedRecordsAndIndentedFields) {
    add("24/01/02", "Mail", "zed", 1);
    add("24/01/03", "Bank", "bob", 2);
    add("24/01/04", "", "amy", 3);
    add("24/01/05", "bank", "Bob", 4);
    add("24/01/06", "Bank", "al", 5);
    add("24/01/07", "Other", "x", 6);  // its type is in no group
    printOnly({0, 2, 4});
    // Orders by user name without regard to case: "al" comes first, then "bob" with serial 2
    // before "Bob" with serial 4. Plain byte order would put "Bob" first.
    groupByType(4);
    const ReportSections report = build();
    ASSERT_EQ(report.sections.size(), 1u);
    // Field 2 is switched on but expected nowhere in the record, because in rows the group heading
    // already shows it. Under a grouping, names are indented by three spaces and values by six.
    const auto rec = [](const std::string& date, const std::string& user) {
        return Lines{Names + "   Date", "      " + date, Names + "   User Name", "      " + user, " "};
    };
    // Records with an empty type come first, under a heading that has no style character.
    Lines expected{"<EMPTY>"};
    for (const Lines& part : {rec("01/04/24", "amy"), Lines{Heading + "Bank"}, rec("01/06/24", "al"),
                              rec("01/03/24", "bob"), rec("01/05/24", "Bob"), Lines{Heading + "Mail"},
                              rec("01/02/24", "zed")}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(report.sections[0], expected);
}

TEST_F(ReportLayoutTest, GroupsInColumnsAreSeparatedByAnEmptyRowAndPrintTheGroupField) {
    add("24/01/02", "Mail", "zed", 1);
    add("24/01/03", "Bank", "bob", 2);
    printOnly({2, 4});
    layout_.options[InRowsWord] = 0;
    layout_.options[InColumnsWord] = 1;
    layout_.columnList = {{"Type", 100, 20}, {"User Name", 100, 20}};
    groupByType(0);
    const ReportSections report = build();
    ASSERT_TRUE(report.columns);
    EXPECT_EQ(report.rows, (std::vector<Lines>{{" "}, {"Bank", "bob"}, {" "}, {"Mail", "zed"}}));
    // Cells are padded to the column's character count, 20 here. A separator row has one cell, so
    // it gives 20 spaces and not 40.
    EXPECT_EQ(ReportText(report), "Type                User Name           \r\n"
                                  "                    \r\n"
                                  "Bank                bob                 \r\n"
                                  "                    \r\n"
                                  "Mail                zed                 \r\n");
}

TEST_F(ReportLayoutTest, WithoutGroupingRecordsFollowTheOrderFieldThenTheSerialNumber) {
    // The empty date sorts first, and the two equal dates go by serial number, 1 before 3, which
    // gives a, c, b.
    add("24/01/02", "", "b", 3);
    add("", "", "a", 2);
    add("24/01/02", "", "c", 1);
    printOnly({4});
    layout_.options[FieldNamesWord] = 0;
    layout_.separatePages = true;
    const ReportSections report = build();
    const std::string page(1, PageBreakMark);
    EXPECT_EQ(report.sections[0], (Lines{"   a", " ", page, "   c", " ", page, "   b", " ", page}));
    // The text file leaves the page breaks out: a space line and an empty line.
    EXPECT_EQ(ReportText(report), "   a\r\n \r\n\r\n   c\r\n \r\n\r\n   b\r\n \r\n\r\n");
}

TEST_F(ReportLayoutTest, AnEmptyBookGivesAnEmptyFile) {
    const ReportSections report = build();
    EXPECT_EQ(ReportText(report), "");
}

TEST_F(ReportLayoutTest, ASectionOfMoreThan5000LinesEndsBeforeTheNextRecord) {
    for (int i = 0; i < 1668; ++i) add("24/01/02", "", "u", i);
    printOnly({4});  // field name, value, blank: 3 lines per record
    const ReportSections report = build();
    ASSERT_EQ(report.sections.size(), 2u);
    // After 1666 records the section has 4998 lines, so the next record still goes in and makes it
    // 5001. Only then does the last record open a new section; no record is split.
    EXPECT_EQ(report.sections[0].size(), 5001u);
    EXPECT_EQ(report.sections[1].size(), 3u);
}

TEST_F(ReportLayoutTest, TheOneRecordReportPrintsThePageTextsAsTheyAre) {
    std::array<std::string, 10> texts;
    texts[0] = "02/01/24";
    texts[9] = "note";
    printOnly({0, 1, 9});
    const ReportSections rows = BuildRecordReport(texts, layout_);
    // The date is not converted again, an empty field prints as a lone space without indent, and
    // no blank line follows the record as it does in a book report.
    EXPECT_EQ(rows.sections[0], (Lines{Names + "Date", "   02/01/24", Names + "Locked Destination", " ",
                                       Names + "Notes", "   note"}));
    layout_.options[InRowsWord] = 0;
    layout_.columnList = {{Names + "Date", 50, 10}, {"Locked Destination", 120, 24}};
    printOnly({0, 1});
    const ReportSections columns = BuildRecordReport(texts, layout_);
    EXPECT_EQ(columns.rows, (std::vector<Lines>{{"02/01/24", " "}}));
    // Captions line up with the cells; the style character is left out.
    EXPECT_EQ(ReportText(columns), "Date      Locked Destination      \r\n02/01/24   "
                                   "                       \r\n");
}

TEST(WrapTextTest, LongValuesBreakAtSpacesOrInsideLongWordsWithAHangingIndent) {
    struct Case {
        const char* what;
        std::string text;
        int hang;
        int pageWidth;  // available = pageWidth - 10 * hang
        Lines lines;
    };
    // A text that fills the room exactly stays whole, but a word that must be cut gets lines
    // narrower than the room: at 50, "abcdefghijkl" breaks after 4 letters, not 5. In "one two
    // three four" the room is 120 - 30 = 90, so the first line ends after "two ". The space at a
    // break stays on the line it ends.
    const std::vector<Case> cases = {
        {"fits", "short", 3, 200, {"   short"}},
        {"exactly fits", "abcdefghij", 0, 100, {"abcdefghij"}},
        {"breaks after the last space that fits", "one two three four", 3, 120, {"   one two ", "   three ", "   four"}},
        {"a word longer than the page", "abcdefghijkl", 0, 50, {"abcd", "efgh", "ijkl"}},
        {"a long word after a short start breaks inside it", "ab cdefghijkl", 0, 100, {"ab cdefgh", "ijkl"}},
        {"line breaks in the text", "one\r\ntwo", 3, 200, {"   one", "   two"}},
        {"an empty line in the text", "a\r\n\r\nb", 0, 200, {"a", "", "b"}},
        {"tabs print as spaces", "a\tb", 0, 200, {"a b"}},
        {"wide text before a line break", "aaaa bbbb cc\r\ndd", 0, 100, {"aaaa bbbb ", "cc", "dd"}},
        {"room for one character", "ab cd", 3, 40, {"   a", "   b ", "   c", "   d"}},
        {"no room after the indent: still a character a line", "ab c", 3, 20, {"   a", "   b", "    ", "   c"}},
        {"a page of no width", "ab", 0, 0, {"a", "b"}},
    };
    // Quick bounds change no break: exact ones decide every comparison without
    // measuring, loose ones leave the close ones to the measure.
    const auto bounded = [](int slack) {
        // The bounds function is called after bounded has returned, so it keeps its own copy of
        // slack.
        return TextWidth(TenEach, [slack](std::string_view text) {
            return std::optional<TextWidth::Bounds>({TenEach(text) - slack, TenEach(text) + slack});
        });
    };
    const std::vector<std::pair<const char*, TextWidth>> widths = {
        {"measured", TenEach}, {"exact bounds", bounded(0)}, {"loose bounds", bounded(15)}};
    for (const auto& [how, width] : widths) {
        for (const Case& c : cases) {
            Lines lines;
            WrapText(lines, c.text, c.hang, c.pageWidth, width);
            EXPECT_EQ(lines, c.lines) << c.what << ", " << how;
        }
    }
}

TEST(WrapTextTest, CompareMeasuresOnlyWhatTheBoundsLeaveOpen) {
    int measured = 0;
    const TextWidth width(
        [&measured](std::string_view text) {
            ++measured;
            return TenEach(text);
        },
        [](std::string_view text) -> std::optional<TextWidth::Bounds> {
            // Without bounds there is nothing to decide by, so the comparison has to measure.
            if (text == "?") return std::nullopt;
            return TextWidth::Bounds{TenEach(text) - 5, TenEach(text) + 5};
        });
    struct Case {
        std::string text;
        int limit;
        int sign;
        int measures;
    };
    // "abc" is 30 wide with bounds 25 and 35. Limits 36 and 24 lie outside them and need no
    // measuring; 35 and 25 touch them and still do.
    const std::vector<Case> cases = {
        {"abc", 36, -1, 0}, {"abc", 24, 1, 0}, {"abc", 35, -1, 1}, {"abc", 30, 0, 1},
        {"abc", 25, 1, 1},  {"?", 10, 0, 1},   {"?", 11, -1, 1},   {"", 0, 0, 1},
    };
    for (const Case& c : cases) {
        measured = 0;
        const int sign = width.compare(c.text, c.limit);
        // Only the sign of the result is compared, not its size.
        EXPECT_EQ((sign > 0) - (sign < 0), c.sign) << c.text << " against " << c.limit;
        EXPECT_EQ(measured, c.measures) << c.text << " against " << c.limit;
    }
}

// A font from "data.rpt" far beyond the dialog's range: not even the indent fits the
// page. The report still ends, one character a line.
TEST_F(ReportLayoutTest, AFontTooLargeForThePageStillGivesAReportWithGroups) {
    add("951231", "Bank", "someone", 1);
    add("951230", "Mail", "other", 2);
    groupByType(0);
    // One character is five times as wide as the page of 1000, so every line has to take a
    // character that does not fit.
    layout_.width = [](std::string_view text) { return static_cast<int>(text.size()) * 5000; };
    const ReportSections report = build();
    std::size_t lines = 0;
    for (const ReportLines& section : report.sections) lines += section.size();
    EXPECT_GT(lines, 0u);
    // The exact count is left open; the limit only shows that the output stays small.
    EXPECT_LT(lines, 200u);
}

TEST(WrapTextTest, FitCharactersTakesWholeCharactersAndAtLeastOne) {
    // Counting characters: "é" is two bytes but one character.
    const auto perCharacter = [](std::string_view text) {
        int count = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
        for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count * 10;
    };
    // The result is in bytes: three characters take 30 of the 35, and at two bytes each that makes
    // 6.
    EXPECT_EQ(FitCharacters("éééé", 35, perCharacter), 6u);
    EXPECT_EQ(FitCharacters("abc", 5, perCharacter), 1u);
    EXPECT_EQ(FitCharacters("ab", 1000, perCharacter), 2u);
}

TEST(ReportPagesTest, SectionsAndPageBreaksStartNewPages) {
    ReportSections report;
    report.sections = {Lines{"a", std::string(1, PageBreakMark), "b", "c", "d"}, Lines{"e"}, Lines{}};
    const std::vector<ReportPage> pages = RowLayoutPages(report, 3);
    // The page break fills the rest of its page with space lines and is not printed itself. The
    // new section puts "e" on its own page, which as the last one is not filled up, and the empty
    // section adds no page.
    EXPECT_EQ(pages, (std::vector<ReportPage>{{"a", " ", " "}, {"b", "c", "d"}, {"e"}}));

    ReportSections columns;
    columns.columns = true;
    columns.rows = {{"1"}, {"2"}, {"3"}};
    // Three lines a page: the caption row and two rows.
    EXPECT_EQ(ColumnLayoutPages(columns, 3).size(), 2u);
}

}  // namespace
