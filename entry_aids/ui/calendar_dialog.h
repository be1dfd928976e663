#pragma once
// "Calendar" (CALENDAR): a month calendar that opens on today. The user steps through
// the months, clicks a day and sends it, in stored form, to a page's Date field.
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "entry_aids/calendar.h"
#include "platform/ui/dialog.h"

namespace entry_aids {

class DayCell;

inline constexpr int CalendarMonthLabel = 190;
inline constexpr int CalendarDayLabel = 191;
inline constexpr int CalendarYearLabel = 192;
inline constexpr int CalendarHelpButton = 201;
inline constexpr int CalendarPreviousButton = 202;
inline constexpr int CalendarNextButton = 203;
inline constexpr int CalendarTodayButton = 206;
inline constexpr int CalendarSendButton = 106;
inline constexpr int CalendarCancelButton = 200;
inline constexpr int FirstWeekdayHeading = 600;

class CalendarDialog : public platform::Dialog {
    Q_OBJECT
public:
    // `today` is read once by whoever opens the calendar; it does not change while
    // the dialog is open.
    CalendarDialog(QWidget* owner, std::chrono::year_month_day today);

    const Calendar& calendar() const { return calendar_; }
    // The day cells exist once the dialog runs.
    DayCell* cell(int index) const { return cells_.at(static_cast<std::size_t>(index)); }

    void command(int id) override;

protected:
    void setupWindow() override;
    // The arrows choose the day before, after, a week before or after, within the month.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyLook();
    void placeHeadings();
    void makeCells();
    void dayPressed(int index);
    void showCalendar();

    Calendar calendar_;
    std::array<DayCell*, CalendarCells> cells_{};
};

// Runs the calendar modally on today's date; Send calls `send` with the stored-form
// date "YY/MM/DD" and closes.
void ShowCalendar(QWidget* owner, const std::function<void(const std::string& storedDate)>& send);

}  // namespace entry_aids
