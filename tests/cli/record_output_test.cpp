// The listing writers of ls and search against straightforward references over a full
// generated book: the text line built by concatenation, the JSON object built and
// dumped by nlohmann-json.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/record_output.h"
#include "core/card_collection.h"
#include "entry_aids/stored_date.h"

namespace {

// Field texts with what a writer can get wrong: quotes, backslashes, every control
// character and DEL, multi-byte UTF-8, an old book's Windows-1252 bytes and other
// invalid UTF-8 (a surrogate, an overlong form), dates whole and cut, empty fields.
std::string Text(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "a", "Bank", "www.example.com", "\"", "\\", "\t", "\r\n", "\b", "\f", "\x01", "\x1F", "\x7F",
        "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x94\x91", "caf\xE9", "\x80", "\xED\xA0\x80", "\xC0\xAF", "</", "u\\u0041", " "};
    std::string text;
    const std::size_t count = random() % 6;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
}

std::string Date(std::mt19937& random) {
    switch (random() % 4) {
        case 0: return "";
        case 1: return "99/1";
        default: {
            char date[9];
            std::snprintf(date, sizeof date, "%02u/%02u/%02u", static_cast<unsigned>(random() % 100),
                          static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28));
            return date;
        }
    }
}

std::vector<core::CardRecord> Records() {
    std::mt19937 random(25);
    std::vector<core::CardRecord> records(core::CardCollection::MaxCount);
    for (core::CardRecord& record : records) {
        record.Fields.clear();
        // Now and then a record of fewer fields, as old books hold.
        const int fields = random() % 20 == 0 ? static_cast<int>(random() % core::CardFieldCount) : core::CardFieldCount;
        for (int field = 0; field < fields; ++field) {
            record.Fields.push_back(field == core::DateField || field == core::ExpiryField ? Date(random) : Text(random));
        }
    }
    return records;
}

std::string ReferenceLine(int number, const core::CardRecord& record) {
    return std::to_string(number) + "\t" + record.Field(core::LockedDestinationField) + "\t" +
           record.Field(core::TypeField) + "\t" + record.Field(core::CategoryField) + "\t" +
           record.Field(core::UserNameField) + "\n";
}

std::string ReferenceJson(int number, const core::CardRecord& record) {
    nlohmann::ordered_json json;
    json["number"] = number;
    for (int field = 0; field < core::CardFieldCount; ++field) {
        if (cli::IsPasswordField(field)) continue;
        json[cli::FieldKey(field)] = cli::JsonText(record.Field(field));
        if (field != core::DateField) continue;
        const std::string iso = cli::IsoDate(record.Field(field), static_cast<int>(entry_aids::Today().year()));
        json["date_iso"] = iso.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(iso);
    }
    return cli::JsonDump(json);
}

TEST(RecordOutput, SummaryLinesOfAFullBookAreTheConcatenatedFields) {
    const std::vector<core::CardRecord> records = Records();
    std::string expected, written;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        expected += ReferenceLine(number, records[i]);
        std::string line(cli::SummaryLineBound(records[i]), '\0');
        const char* end = cli::WriteSummaryLine(line.data(), number, records[i]);
        ASSERT_LE(end, line.data() + line.size()) << "record " << number;
        written.append(line.data(), static_cast<std::size_t>(end - line.data()));
    }
    EXPECT_TRUE(written == expected);
}

TEST(RecordOutput, SummaryJsonOfAFullBookIsNlohmannsDump) {
    const std::vector<core::CardRecord> records = Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        std::string written;
        cli::AppendSummaryJson(written, number, records[i]);
        ASSERT_EQ(written, ReferenceJson(number, records[i])) << "record " << number;
    }
}

// The ISO form of a stored Date against printf's "%04d-MM-DD", over years that need
// padding, a sign or more than four places, and dates that are not complete.
TEST(RecordOutput, IsoDateIsThePrintedYearOfTheHundredEndingThisOne) {
    for (const int thisYear : {-205, -1, 0, 5, 99, 100, 999, 1000, 2027, 9999, 10000, 123456}) {
        for (int yy = 0; yy < 100; ++yy) {
            char stored[16];
            std::snprintf(stored, sizeof stored, "%02d/07/31", yy);
            const int year = thisYear - ((thisYear % 100) - yy + 100) % 100;
            char expected[32];
            std::snprintf(expected, sizeof expected, "%04d-07-31", year);
            ASSERT_EQ(cli::IsoDate(stored, thisYear), expected) << stored << " in " << thisYear;
        }
    }
    EXPECT_EQ(cli::IsoDate("24/01/31", 2027), "2024-01-31");
    EXPECT_EQ(cli::IsoDate("28/01/31", 2027), "1928-01-31");
    for (const char* incomplete : {"", "24/01", "ab/01/01", "24/01/31 "}) {
        EXPECT_EQ(cli::IsoDate(incomplete, 2027), "") << incomplete;
    }
}

}  // namespace
