/*
 * Checks the date arithmetic first (weekdays, month lengths, names) and then the Calendar object
 * built on it. A Calendar receives today's date when constructed, so the tests do not depend on
 * the clock. From then on it tracks three things: today, the shown month and the active day.
 * Stepping changes the shown month and resets the active day, while pressing a cell changes only
 * the active day. Labels, cell states and the stored date all follow from these.
 */
#include "entry_aids/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using entry_aids::Calendar;
using entry_aids::DayCellState;

std::chrono::year_month_day Date(int year, unsigned month, unsigned day) {
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                       std::chrono::day{day}};
}

// The weekday from the calendar of the standard library, for comparison.
int ReferenceWeekday(int day, int month, int year) {
    auto date = Date(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // c_encoding counts from 0 for Sunday to 6 for Saturday, the same numbering that WeekdayOf
    // uses, so the two can be compared directly.
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding());
}

struct WeekdayCase {
    int day, month, year;
    int weekday;
};

class WeekdayTable : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(WeekdayTable, KnownDates) {
    const auto& c = GetParam();
    EXPECT_EQ(entry_aids::WeekdayOf(c.day, c.month, c.year), c.weekday);
}

// Most dates sit where the leap year rule or the turn of a year could shift the result by a day.
// For example, 28 February 1900 is weekday 3 and 1 March 1900 is weekday 4, so no day lies between
// them.
INSTANTIATE_TEST_SUITE_P(
    Dates, WeekdayTable,
    ::testing::Values(WeekdayCase{1, 1, 2000, 6},     // Saturday
                      WeekdayCase{31, 12, 1995, 0},   // Sunday
                      WeekdayCase{29, 9, 1993, 3},    // the template's "Wednesday,29"
                      WeekdayCase{29, 2, 2000, 2},    // leap day of a 400th year
                      WeekdayCase{29, 2, 1996, 4},
                      WeekdayCase{1, 3, 1900, 4},     // 1900 has no 29 February
                      WeekdayCase{28, 2, 1900, 3},
                      WeekdayCase{1, 1, 1900, 1},     // a century's January: y - 1 crosses it
                      WeekdayCase{1, 1, 2100, 5},
                      WeekdayCase{1, 3, 2100, 1},
                      WeekdayCase{1, 12, 2001, 6},    // six rows
                      WeekdayCase{1, 1, 1, 1},        // the first year: y - 1 is 0
                      WeekdayCase{31, 12, 9999, 5}));

// The Gregorian calendar repeats after 400 years, so 1800 to 2200 takes in a whole cycle,
// including the century years 1800, 1900, 2100 and 2200, which are not leap years, and 2000, which
// is.
TEST(Weekday, AgreesWithTheStandardCalendarOverFourCenturies) {
    for (int year = 1800; year <= 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= entry_aids::DaysInMonth(year, month); ++day) {
                // ASSERT stops at the first wrong date; one systematic error would otherwise
                // report many thousands of failures.
                ASSERT_EQ(entry_aids::WeekdayOf(day, month, year), ReferenceWeekday(day, month, year))
                    << year << "-" << month << "-" << day;
            }
        }
    }
}

// A year divisible by 100 has 29 days in February only if 400 also divides it: 2000 does, while
// 1900 and 2100 do not.
TEST(MonthLength, FebruaryFollowsTheLeapYearRule) {
    EXPECT_EQ(entry_aids::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(entry_aids::DaysInMonth(1996, 2), 29);
    EXPECT_EQ(entry_aids::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(entry_aids::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(entry_aids::DaysInMonth(1995, 2), 28);
    // The 0 holds February's place so that month - 1 stays the index; the loop skips that month.
    const int others[] = {31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        if (month == 2) continue;
        EXPECT_EQ(entry_aids::DaysInMonth(2000, month), others[month - 1]) << month;
    }
}

// Month names are padded with spaces to nine characters, the length of "September". Weekday names
// are not padded but carry a comma, because the day label puts the day straight after it, as in
// "Wednesday,29".
TEST(Names, HaveTheirFixedWidthsAndOrder) {
    EXPECT_EQ(entry_aids::MonthName(1), "January  ");
    EXPECT_EQ(entry_aids::MonthName(9), "September");
    EXPECT_EQ(entry_aids::MonthName(12), "December ");
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(entry_aids::MonthName(month).size(), 9u);
    EXPECT_EQ(entry_aids::WeekdayName(0), "Sunday,");
    EXPECT_EQ(entry_aids::WeekdayName(3), "Wednesday,");
    EXPECT_EQ(entry_aids::WeekdayName(6), "Saturday,");
}

// The grid of a month, read back from the cells.
struct GridCase {
    int year, month;
    int firstCell;  // the cell of the 1st
    int lastCell;   // the cell of the last day
};

class MonthGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(MonthGrid, DaysRunFromTheFirstWeekday) {
    const auto& c = GetParam();
    // Seen from another year, so that no cell is today's.
    Calendar calendar(Date(1980, 6, 15));
    while (calendar.shownYear() != c.year || calendar.shownMonth() != c.month) {
        // Year * 12 + month grows by one with each month, even from December to January, so
        // comparing the two sums gives the direction. December 2001 is 24024 and June 1980 is
        // 23766, which makes 258 steps forward.
        if (calendar.shownYear() * 12 + calendar.shownMonth() < c.year * 12 + c.month) calendar.nextMonth();
        else calendar.previousMonth();
    }
    for (int cell = 0; cell < entry_aids::CalendarCells; ++cell) {
        bool holdsDay = cell >= c.firstCell && cell <= c.lastCell;
        EXPECT_EQ(calendar.cellState(cell) != DayCellState::Empty, holdsDay) << "cell " << cell;
        // DayInCell returns 0 for a cell without a day. With the 1st in cell 6, cell 15 gives 15 -
        // 6 + 1 = 10.
        EXPECT_EQ(entry_aids::DayInCell(cell, calendar.firstWeekday(), calendar.daysInShownMonth()),
                  holdsDay ? cell - c.firstCell + 1 : 0);
    }
    // Days below ten get a leading space, so the texts of filled cells are two characters wide; a
    // cell without a day has an empty text.
    EXPECT_EQ(calendar.cellText(c.firstCell), " 1");
    EXPECT_EQ(calendar.cellText(c.firstCell + 9), "10");
    EXPECT_EQ(calendar.cellText(c.lastCell + 1), "");
    // Another month shows its 1st active.
    EXPECT_EQ(calendar.activeDay(), 1);
    EXPECT_EQ(calendar.activeCell(), c.firstCell);
    // The state is Active and not TodayActive because today lies in 1980.
    EXPECT_EQ(calendar.cellState(c.firstCell), DayCellState::Active);
}

INSTANTIATE_TEST_SUITE_P(Months, MonthGrid,
                         ::testing::Values(GridCase{2001, 12, 6, 36},   // all six rows
                                           GridCase{2000, 2, 2, 30},    // 29 days
                                           GridCase{1900, 2, 4, 31},    // 28 days
                                           GridCase{2100, 2, 1, 28},
                                           GridCase{2015, 2, 0, 27},    // exactly four rows
                                           GridCase{1999, 12, 3, 33}));

TEST(CalendarOpening, ShowsTodayActiveWithItsLabels) {
    Calendar calendar(Date(1993, 9, 29));
    EXPECT_EQ(calendar.shownYear(), 1993);
    EXPECT_EQ(calendar.shownMonth(), 9);
    EXPECT_EQ(calendar.activeDay(), 29);
    EXPECT_EQ(calendar.firstWeekday(), 3);
    // September 1993 begins on weekday 3, so the 29th is in cell 3 + 28 = 31.
    EXPECT_EQ(calendar.activeCell(), 31);
    EXPECT_EQ(calendar.cellState(31), DayCellState::TodayActive);
    EXPECT_EQ(calendar.monthLabel(), "September");
    EXPECT_EQ(calendar.dayLabel(), "Wednesday,29");
    EXPECT_EQ(calendar.yearLabel(), "1993");
    // The stored form is year, month and day in two digits each, so the century is lost: 1993
    // becomes 93.
    EXPECT_EQ(calendar.storedDate(), "93/09/29");
    for (int cell = 0; cell < entry_aids::CalendarCells; ++cell) {
        if (cell != 31 && calendar.cellState(cell) != DayCellState::Empty) {
            EXPECT_EQ(calendar.cellState(cell), DayCellState::Ordinary) << cell;
        }
    }
}

// The stored date is ready straight after construction, without a press or a step. Small numbers
// are filled with zeros here, not with the space that the day label uses.
TEST(CalendarOpening, SendRightAwayDeliversToday) {
    EXPECT_EQ(Calendar(Date(1995, 12, 31)).storedDate(), "95/12/31");
    EXPECT_EQ(Calendar(Date(2005, 1, 2)).storedDate(), "05/01/02");
}

TEST(CalendarStepping, CrossesYearsBothWays) {
    Calendar calendar(Date(1999, 12, 20));
    calendar.nextMonth();
    EXPECT_EQ(calendar.shownYear(), 2000);
    EXPECT_EQ(calendar.shownMonth(), 1);
    // The 20th is not carried over into the new month; a month other than today's opens on its
    // 1st.
    EXPECT_EQ(calendar.activeDay(), 1);
    EXPECT_EQ(calendar.dayLabel(), "Saturday, 1");
    EXPECT_EQ(calendar.yearLabel(), "2000");
    EXPECT_EQ(calendar.storedDate(), "00/01/01");

    calendar.previousMonth();
    calendar.previousMonth();
    // The two steps back pass through December 1999, today's month, and end in November. The
    // active day is 1 again, so the 20th does not stick after the visit.
    EXPECT_EQ(calendar.shownYear(), 1999);
    EXPECT_EQ(calendar.shownMonth(), 11);
    EXPECT_EQ(calendar.activeDay(), 1);
    EXPECT_EQ(calendar.monthLabel(), "November ");
}

TEST(CalendarStepping, ComingBackToTodaysMonthMakesTodayActiveAgain) {
    Calendar calendar(Date(2024, 3, 17));
    int todayCell = calendar.activeCell();
    // Makes the 19th active before leaving. The choice is forgotten on the way out, so coming back
    // finds today active and the 19th ordinary.
    calendar.press(todayCell + 2);
    calendar.nextMonth();
    calendar.previousMonth();
    EXPECT_EQ(calendar.activeDay(), 17);
    EXPECT_EQ(calendar.cellState(todayCell), DayCellState::TodayActive);
    EXPECT_EQ(calendar.cellState(todayCell + 2), DayCellState::Ordinary);

    calendar.previousMonth();
    calendar.previousMonth();
    // Jumps straight from January to today's month and makes today active there.
    calendar.showToday();
    EXPECT_EQ(calendar.shownMonth(), 3);
    EXPECT_EQ(calendar.shownYear(), 2024);
    EXPECT_EQ(calendar.cellState(todayCell), DayCellState::TodayActive);
}

// Each calendar starts one month short of its limit, so the first step reaches the limit and the
// second must change nothing. Staying within years 1 to 9999 keeps the year label at four digits,
// with zeros in front for year 1.
TEST(CalendarStepping, StopsAtTheFirstAndLastFourDigitYears) {
    Calendar last(Date(9999, 11, 5));
    last.nextMonth();
    last.nextMonth();
    EXPECT_EQ(last.shownYear(), 9999);
    EXPECT_EQ(last.shownMonth(), 12);
    Calendar first(Date(1, 2, 5));
    first.previousMonth();
    first.previousMonth();
    EXPECT_EQ(first.shownYear(), 1);
    EXPECT_EQ(first.shownMonth(), 1);
    EXPECT_EQ(first.yearLabel(), "0001");
    EXPECT_EQ(first.dayLabel(), "Monday, 1");
}

TEST(CalendarPress, AnotherDayBecomesActiveAndTodayKeepsItsMark) {
    Calendar calendar(Date(2001, 12, 10));  // the 1st is in cell 6
    ASSERT_EQ(calendar.activeCell(), 15);
    // press returns true when the active day changes. Cell 36 holds day 36 - 6 + 1 = 31.
    EXPECT_TRUE(calendar.press(36));
    EXPECT_EQ(calendar.activeCell(), 36);
    EXPECT_EQ(calendar.activeDay(), 31);
    EXPECT_EQ(calendar.cellState(36), DayCellState::Active);
    // Today keeps a state of its own when another day is active, whereas an ordinary day that
    // loses the activity becomes Ordinary again, as cell 36 does below.
    EXPECT_EQ(calendar.cellState(15), DayCellState::TodayInactive);
    EXPECT_EQ(calendar.dayLabel(), "Monday,31");
    EXPECT_EQ(calendar.storedDate(), "01/12/31");

    EXPECT_TRUE(calendar.press(7));
    EXPECT_EQ(calendar.cellState(36), DayCellState::Ordinary);
    EXPECT_EQ(calendar.cellState(7), DayCellState::Active);
    EXPECT_EQ(calendar.dayLabel(), "Sunday, 2");

    // Today again: active, and its text stays today's.
    EXPECT_TRUE(calendar.press(15));
    EXPECT_EQ(calendar.cellState(15), DayCellState::TodayActive);
    EXPECT_EQ(calendar.cellState(7), DayCellState::Ordinary);
    EXPECT_EQ(calendar.storedDate(), "01/12/10");
}

TEST(CalendarPress, EmptyCellsAndTheActiveCellDoNothing) {
    Calendar calendar(Date(2001, 12, 10));
    // Cells 0 and 5 lie before the 1st and 37 and 41 after the 31st, 15 is already active, and -1
    // and 42 are outside the grid. In each case press returns false and leaves the active day
    // alone.
    for (int cell : {0, 5, 37, 41, 15, -1, 42}) {
        EXPECT_FALSE(calendar.press(cell)) << cell;
        EXPECT_EQ(calendar.activeCell(), 15);
        EXPECT_EQ(calendar.activeDay(), 10);
    }
    EXPECT_EQ(calendar.cellState(15), DayCellState::TodayActive);
    EXPECT_EQ(calendar.cellState(0), DayCellState::Empty);
}

}  // namespace
