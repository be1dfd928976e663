#pragma once
// The month calendar without its window: the shown month laid out in 42 day cells
// (6 rows of 7, Sunday first), the active day, today's cell, month stepping and the
// stored-form date that Send delivers.
#include <array>
#include <chrono>
#include <string>

namespace entry_aids {

inline constexpr int CalendarCells = 42;
inline constexpr int CalendarColumns = 7;
// The weekday rule below holds from year 1 on, and the year label and the stored
// form take four digits, so stepping stops at these years.
inline constexpr int FirstCalendarYear = 1;
inline constexpr int LastCalendarYear = 9999;

// 0 = Sunday ... 6 = Saturday, for a date of year 1 or later.
int WeekdayOf(int day, int month, int year);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// "January  " ... "December ": nine characters each.
const std::string& MonthName(int month);
// "Sunday," ... "Saturday,".
const std::string& WeekdayName(int weekday);
// The day a cell shows in a month whose 1st falls on `firstWeekday`, or 0 for none.
int DayInCell(int cell, int firstWeekday, int daysInMonth);

enum class DayCellState {
    Empty,          // no day
    Ordinary,
    Active,
    TodayActive,    // today, and the active day
    TodayInactive,  // today, after another day was clicked
};

class Calendar {
public:
    // Opens on today's month with today active.
    explicit Calendar(std::chrono::year_month_day today);

    int shownYear() const { return year_; }
    int shownMonth() const { return month_; }
    int activeDay() const { return activeDay_; }
    int activeCell() const { return activeCell_; }
    int firstWeekday() const { return firstWeekday_; }
    int daysInShownMonth() const { return days_; }

    DayCellState cellState(int cell) const { return states_.at(static_cast<std::size_t>(cell)); }
    // Empty, or the day as two characters (" 5", "15").
    std::string cellText(int cell) const;

    // One month on or back ("-->", "<--"); today becomes active when its month comes
    // back, otherwise the 1st.
    void nextMonth();
    void previousMonth();
    // Back to today's month with today active.
    void showToday();
    // A press on a cell: a day that is not active becomes the active day. Answers
    // whether it did; presses on empty cells and on the active cell do nothing.
    bool press(int cell);

    std::string monthLabel() const;  // "September"
    std::string dayLabel() const;    // "Monday, 5", "Wednesday,29"
    std::string yearLabel() const;   // "1993"
    // The shown year, month and active day as "YY/MM/DD".
    std::string storedDate() const;

private:
    void show(int year, int month);
    void fill(int activeDay);
    bool showsTodaysMonth() const;

    int todayYear_;
    int todayMonth_;
    int todayDay_;
    int year_ = 0;
    int month_ = 0;
    int activeDay_ = 0;
    int activeCell_ = 0;
    int firstWeekday_ = 0;
    int days_ = 0;
    std::array<DayCellState, CalendarCells> states_{};
};

}  // namespace entry_aids
