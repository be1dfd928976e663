/*
 * Checks the conversion between stored dates, written year, month, day, and the order in which
 * DateFormat shows them, and the making of stored dates from calendar dates. DateToDisplay and
 * DateToStorage rewrite the string passed in and take their order from the shared CurrentOptions,
 * so each conversion test sets the format first.
 */
#include "entry_aids/stored_date.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/book_options.h"

namespace {

using namespace std::chrono;
using namespace entry_aids;
using core::CurrentOptions;

// Digits such as 04/03/05 could be year, month or day in any place, so only position decides:
// format 1 gives 03/05/04 and format 2 gives 05/03/04.
TEST(DateFormatTest, ConversionsReorderByPositionBothWays) {
    struct Case {
        int16_t format;
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {0, "95/12/31", "95/12/31"},
        {1, "95/12/31", "12/31/95"},
        {2, "95/12/31", "31/12/95"},
        {1, "04/03/05", "03/05/04"},
        {2, "04/03/05", "05/03/04"},
        // Nothing is judged: any characters move, positions 3 and 6 stay.
        {1, "99/99/99", "99/99/99"},
        {1, "YY.MM,DD", "MM.DD,YY"},
        {2, "YY.MM,DD", "DD.MM,YY"},
        // Empty, incomplete, too long or not single-byte: unchanged.
        {0, "", ""},
        {1, "", ""},
        {2, "", ""},
        {1, "95/1", "95/1"},
        {2, "9", "9"},
        {1, "95/12/3", "95/12/3"},
        {2, "95/12/311", "95/12/311"},
        {1, "\xC3\xA9" "5/12/31", "\xC3\xA9" "5/12/31"},  // 9 bytes
        {2, "\xC3\xA9/12/31", "\xC3\xA9/12/31"},      // 8 bytes, 7 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.stored);
        CurrentOptions().DateFormat = c.format;
        // The conversions work in place, so a copy is converted and the stored text stays whole
        // for the round trip.
        std::string text = c.stored;
        DateToDisplay(text);
        EXPECT_EQ(text, c.shown);
        DateToStorage(text);
        EXPECT_EQ(text, c.stored);
    }
}

TEST(DateFormatTest, StorageUndoesTheDisplayOfATypedDate) {
    CurrentOptions().DateFormat = 1;
    std::string typed = "12/31/95";
    DateToStorage(typed);
    EXPECT_EQ(typed, "95/12/31");
    CurrentOptions().DateFormat = 2;
    typed = "31/12/95";
    DateToStorage(typed);
    EXPECT_EQ(typed, "95/12/31");
}

// Only the last two digits of the year survive, so 1899 gives 99 just as 1999 would.
TEST(StoredDate, IsTwoDigitsOfYearMonthAndDay) {
    EXPECT_EQ(StoredDateOf(year{2004} / March / day{5}), "04/03/05");
    EXPECT_EQ(StoredDateOf(year{1995} / December / day{31}), "95/12/31");
    EXPECT_EQ(StoredDateOf(year{2000} / January / day{1}), "00/01/01");
    EXPECT_EQ(StoredDateOf(year{1899} / October / day{10}), "99/10/10");
}

TEST(StoredDate, TodayHasTheStoredForm) {
    const std::string today = TodayAsStoredDate();
    // The later substr calls need all eight characters, so a wrong length ends the test here.
    ASSERT_EQ(today.size(), StoredDateLength);
    for (std::size_t i = 0; i < today.size(); ++i) {
        if (i == 2 || i == 5) {
            EXPECT_EQ(today[i], '/');
        } else {
            // isdigit is undefined for negative values, which a plain char can hold, hence the
            // cast.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(today[i]))) << today;
        }
    }
    const int month = std::stoi(today.substr(3, 2));
    const int dayOfMonth = std::stoi(today.substr(6, 2));
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(dayOfMonth, 1);
    EXPECT_LE(dayOfMonth, 31);
}

}  // namespace
