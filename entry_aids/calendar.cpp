/*
 * Works out a month page of day cells and keeps track of the active day. Each change of month goes
 * through show() and fill(), which find the first weekday and the month's length and set the state
 * of each cell anew; press() then only moves the active mark within the page. Cells count from 0
 * row by row, starting with Sunday, so a cell's column is its weekday. The labels and the stored
 * date are made on demand from the year, month and active day.
 */
#include "entry_aids/calendar.h"

#include <cstdio>

#include "entry_aids/stored_date.h"

namespace entry_aids {

namespace {

// Padded to nine characters, the length of "September", so that the labels are equally long.
const std::array<std::string, 12> MonthNames = {
    "January  ", "February ", "March    ", "April    ", "May      ", "June     ",
    "July     ", "August   ", "September", "October  ", "November ", "December "};

const std::array<std::string, 7> WeekdayNames = {"Sunday,",   "Monday,", "Tuesday,", "Wednesday,",
                                                 "Thursday,", "Friday,", "Saturday,"};

constexpr std::array<int, 12> DaysPerMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string TwoDigitDay(int day) {
    char text[8];
    std::snprintf(text, sizeof text, "%2d", day);
    return text;
}

}  // namespace

int WeekdayOf(int day, int month, int year) {
    // Zeller's rule with March as the first month; C++ division truncates, as the
    // rule wants.
    if (month < 3) {
        // January and February count as months 11 and 12 of the year before: 1 January 2024 is
        // worked out as month 11 of 2023 and gives 1, Monday.
        month += 10;
        year -= 1;
    } else {
        month -= 2;
    }
    int c = year / 100;
    int r = year % 100;
    int w = (day + (26 * month - 2) / 10 + r + r / 4 + c / 4 - 2 * c) % 7;
    // The remainder can be negative. For 1 March 2024 the sum is 1 + 2 + 24 + 6 + 5 - 40 = -2, and
    // adding 7 gives 5, Friday.
    if (w < 0) w += 7;
    return w;
}

// Full centuries are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    if (month == 2 && IsLeapYear(year)) return 29;
    // Months run from 1 to 12; for others at() throws.
    return DaysPerMonth.at(static_cast<std::size_t>(month - 1));
}

const std::string& MonthName(int month) { return MonthNames.at(static_cast<std::size_t>(month - 1)); }

const std::string& WeekdayName(int weekday) { return WeekdayNames.at(static_cast<std::size_t>(weekday)); }

int DayInCell(int cell, int firstWeekday, int daysInMonth) {
    // In March 2024, which begins on a Friday (5), cell 5 is day 1 and cell 35 is day 31. Cells 4
    // and 36 would be days 0 and 32, so both give 0 for no day.
    int day = cell - firstWeekday + 1;
    return day < 1 || day > daysInMonth ? 0 : day;
}

Calendar::Calendar(std::chrono::year_month_day today)
    : todayYear_(static_cast<int>(today.year())),
      todayMonth_(static_cast<int>(static_cast<unsigned>(today.month()))),
      todayDay_(static_cast<int>(static_cast<unsigned>(today.day()))) {
    showToday();
}

std::string Calendar::cellText(int cell) const {
    int day = DayInCell(cell, firstWeekday_, days_);
    return day == 0 ? std::string() : TwoDigitDay(day);
}

void Calendar::nextMonth() {
    // In December of the last year neither branch applies, and the page stays as it is, active day
    // included.
    if (month_ < 12) show(year_, month_ + 1);
    else if (year_ < LastCalendarYear) show(year_ + 1, 1);
}

void Calendar::previousMonth() {
    if (month_ > 1) show(year_, month_ - 1);
    else if (year_ > FirstCalendarYear) show(year_ - 1, 12);
}

void Calendar::showToday() { show(todayYear_, todayMonth_); }

void Calendar::show(int year, int month) {
    year_ = year;
    month_ = month;
    // Today's month opens with today active, any other month with its first day.
    fill(showsTodaysMonth() ? todayDay_ : 1);
}

bool Calendar::showsTodaysMonth() const { return year_ == todayYear_ && month_ == todayMonth_; }

void Calendar::fill(int activeDay) {
    firstWeekday_ = WeekdayOf(1, month_, year_);
    days_ = DaysInMonth(year_, month_);
    activeDay_ = activeDay;
    // The reverse of DayInCell.
    activeCell_ = activeDay + firstWeekday_ - 1;
    bool todayActive = false;
    for (int cell = 0; cell < CalendarCells; ++cell) {
        int day = DayInCell(cell, firstWeekday_, days_);
        DayCellState state = DayCellState::Empty;
        if (day != 0) {
            state = DayCellState::Ordinary;
            if (showsTodaysMonth() && day == todayDay_ && activeDay == todayDay_) {
                state = DayCellState::TodayActive;
                todayActive = true;
            }
        }
        states_[static_cast<std::size_t>(cell)] = state;
    }
    // Done after the loop, which would otherwise overwrite the mark with Ordinary.
    if (!todayActive) states_[static_cast<std::size_t>(activeCell_)] = DayCellState::Active;
}

bool Calendar::press(int cell) {
    // The range is checked before states_ is indexed. Pressing the active cell changes nothing and
    // answers false, as an empty cell does.
    if (cell < 0 || cell >= CalendarCells || cell == activeCell_) return false;
    DayCellState& pressed = states_[static_cast<std::size_t>(cell)];
    if (pressed == DayCellState::Empty) return false;
    pressed = pressed == DayCellState::TodayInactive ? DayCellState::TodayActive : DayCellState::Active;
    DayCellState& previous = states_[static_cast<std::size_t>(activeCell_)];
    // Today's cell stays recognizable after losing the mark: it becomes TodayInactive, and
    // pressing it again makes it TodayActive.
    previous = previous == DayCellState::TodayActive ? DayCellState::TodayInactive : DayCellState::Ordinary;
    activeCell_ = cell;
    activeDay_ = cell - firstWeekday_ + 1;
    return true;
}

std::string Calendar::monthLabel() const { return MonthName(month_); }

std::string Calendar::dayLabel() const {
    return WeekdayName(activeCell_ % CalendarColumns) + TwoDigitDay(activeDay_);
}

std::string Calendar::yearLabel() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", year_);
    return text;
}

std::string Calendar::storedDate() const {
    // The active day lies within the shown month, since a change of month resets it: going on from
    // 31 March gives 1 April.
    return StoredDateOf(std::chrono::year_month_day{std::chrono::year{year_},
                                                    std::chrono::month{static_cast<unsigned>(month_)},
                                                    std::chrono::day{static_cast<unsigned>(activeDay_)}});
}

}  // namespace entry_aids
