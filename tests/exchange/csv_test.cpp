/*
 * Feeds CSV text to ReadCsv and checks rows, starting line numbers and error reasons, then has
 * CsvLine write a row that ReadCsv must return unchanged. A failed read leaves its error set and
 * its rows empty, so each test looks at the error before the rows. The header counts as row 0 and
 * fixes how many fields the later rows need.
 */
#include "exchange/csv.h"

#include <gtest/gtest.h>

namespace {

using exchange::CsvLine;
using exchange::ReadCsv;
using Fields = std::vector<std::string>;

TEST(Csv, ReadsQuotedCommasQuotesAndLineBreaks) {
    const exchange::CsvTable table = ReadCsv(
        "\xEF\xBB\xBF" "a,b,c\r\n"
        "plain,\"with, comma\",\"say \"\"hi\"\"\"\r\n"
        "\r\n"
        "\"two\r\nlines\",,\"Z\xC3\xBCrich\"\n"
        "last,row,\n");
    ASSERT_FALSE(table.error);
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0].fields, (Fields{"a", "b", "c"}));
    EXPECT_EQ(table.rows[1].fields, (Fields{"plain", "with, comma", "say \"hi\""}));
    EXPECT_EQ(table.rows[2].fields, (Fields{"two\r\nlines", "", "Z\xC3\xBCrich"}));
    EXPECT_EQ(table.rows[2].line, 4);
    EXPECT_EQ(table.rows[3].fields, (Fields{"last", "row", ""}));
    EXPECT_EQ(table.rows[3].line, 6);
}

TEST(Csv, MalformedFilesNameTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"unclosed quote", "a,b\n1,2\n\"open,b\nmore\n", 3, "a quoted field is not closed"},
        {"too many fields", "a,b\n1,2\n1,2,3\n", 3, "the row has 3 fields, the header 2"},
        {"too few fields", "a,b\n\n1\n", 3, "the row has 1 fields, the header 2"},
        {"text after a closing quote", "a,b\n\"x\"y,2\n", 2, "a character follows a closing quote"},
        {"quote inside a field", "a,b\nx\"y,2\n", 2, "a quote inside an unquoted field"},
        {"not UTF-8", "a,b\n\xE9t\xE9,2\n", 2, "the text is not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::CsvTable table = ReadCsv(c.text);
        ASSERT_TRUE(table.error);
        EXPECT_EQ(table.error->line, c.line);
        EXPECT_EQ(table.error->reason, c.reason);
        EXPECT_TRUE(table.rows.empty());
    }
    // The explicit length of 10 is needed because a plain C string would end at the zero byte.
    const exchange::CsvTable zero = ReadCsv(std::string_view("a,b\nx\0y,2\n", 10));
    ASSERT_TRUE(zero.error);
    EXPECT_EQ(zero.error->reason, "the text holds a zero byte");
}

TEST(Csv, WritesWhatItReadsBack) {
    const Fields fields = {"", "plain", "a,b", "say \"hi\"", "two\nlines", " padded", "\xC3\xA9t\xC3\xA9", "cr\r"};
    const std::string line = CsvLine(fields);
    EXPECT_EQ(line, ",plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\",\xC3\xA9t\xC3\xA9,\"cr\r\"\r\n");
    // The line is doubled because the first copy serves as the header.
    const exchange::CsvTable table = ReadCsv(line + line);
    ASSERT_FALSE(table.error);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1].fields, fields);
}

}  // namespace
