/*
 * Runs the calendar dialog through a scripted driver and checks what a user sees in it and what it
 * hands back. A test registers its actions for the "CALENDAR" dialog first and opens the dialog
 * second, because the open call returns only when those actions have closed it. RunShowCalendar
 * goes through the public entry point with the real current date and watches the callback, while
 * RunOn fixes today's date so that labels, cells and colours can be written out as constants. Cell
 * numbers run from 0 with Sunday in the first column, so a day sits at the weekday of the 1st plus
 * the day minus one.
 */
#include "entry_aids/ui/calendar_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "entry_aids/stored_date.h"
#include "entry_aids/ui/day_cell.h"
#include "platform/ui/picture_button.h"
#include "tests/support/test_driver.h"

namespace {

using entry_aids::CalendarDialog;
using entry_aids::DayCell;
using testing_driver::DialogHandle;

// The colours carry the cell states. Light grey frame and fill mean a cell without a day, dark
// grey fill a day of the month. A black frame marks the active day, a yellow frame marks today
// while another day is active, and yellow text stays on today in either case.
const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(128, 128, 128);
const QColor Black(0, 0, 0);
const QColor Yellow(255, 255, 0);

// The parts are combined without a check: year_month_day accepts an impossible date such as 31
// February, so callers must pass a real one.
std::chrono::year_month_day Date(int year, unsigned month, unsigned day) {
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                       std::chrono::day{day}};
}

// Uses local time, since the user's calendar day can differ from the UTC day. tm_year counts from
// 1900 and tm_mon from 0, so 10 December 2001 arrives as 101 and 11 and needs both corrections.
std::chrono::year_month_day Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday));
}

// Holds the driver for one test, so handlers and recorded messages don't carry over into the next
// test.
class CalendarDialogTest : public ::testing::Test {
protected:
    // Runs the calendar as the detail pages do; answers what Send delivered.
    std::optional<std::string> RunShowCalendar(std::function<void(DialogHandle&)> actions) {
        driver_.onDialog("CALENDAR", std::move(actions));
        // Stays empty unless the callback runs, which lets the tests tell "nothing sent" from "an
        // empty text sent".
        std::optional<std::string> sent;
        int calls = 0;
        entry_aids::ShowCalendar(nullptr, [&](const std::string& date) {
            sent = date;
            ++calls;
        });
        // Zero calls is right for a cancelled dialog, so only a repeated delivery is an error
        // here.
        EXPECT_LE(calls, 1);
        return sent;
    }

    // Runs a calendar whose today is fixed; answers the dialog's result.
    int RunOn(std::chrono::year_month_day today, std::function<void(DialogHandle&, CalendarDialog&)> actions) {
        // The dialog lives on this stack frame and outlasts execute(), so actions may still read
        // its state after the click that ends it. The handler captures both locals by reference
        // and therefore has to run before this method returns.
        CalendarDialog dialog(nullptr, today);
        driver_.onDialog("CALENDAR", [&](DialogHandle& d) { actions(d, dialog); });
        return dialog.execute();
    }

    // Clicks the centre of the cell with a real mouse event, so the cell's own event handling is
    // tested as well as the selection behind it.
    static void Press(DayCell* cell) {
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
    }

    // The cell index is added to each failure text because the line reported is the one in this
    // helper, not the one of the caller.
    static void ExpectColors(const DayCell* cell, const QColor& frame, const QColor& fill, const QColor& text) {
        EXPECT_EQ(cell->frameColor(), frame) << "cell " << cell->index();
        EXPECT_EQ(cell->fillColor(), fill) << "cell " << cell->index();
        EXPECT_EQ(cell->textColor(), text) << "cell " << cell->index();
    }

    testing_driver::TestDriver driver_;
};

// Compares the sent text with a date worked out apart from the dialog. An empty optional equals no
// text, so the comparison also fails if Send delivered nothing.
TEST_F(CalendarDialogTest, AClickedDayIsSentInStoredForm) {
    const auto today = Today();
    // Picks a day other than today, so that a dialog ignoring the click would be noticed. Both 15
    // and 16 exist in every month.
    const unsigned day = static_cast<unsigned>(today.day()) == 15 ? 16 : 15;
    auto sent = RunShowCalendar([&](DialogHandle& d) {
        auto* calendar = qobject_cast<CalendarDialog*>(d.dialog());
        // A fatal assertion leaves only this lambda, not the whole test, so the code after the
        // dialog still runs.
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->calendar().storedDate(), entry_aids::TodayAsStoredDate());
        int first = calendar->calendar().firstWeekday();
        // With the 1st on a Wednesday, first is 3 and day 15 is in cell 3 + 15 - 1 = 17.
        Press(calendar->cell(first + static_cast<int>(day) - 1));
        d.click(entry_aids::CalendarSendButton);
    });
    EXPECT_EQ(sent, entry_aids::StoredDateOf(Date(static_cast<int>(today.year()),
                                                  static_cast<unsigned>(today.month()), day)));
    EXPECT_TRUE(driver_.messages().empty());
}

// The keyboard chooses a day as a click does: the arrows step by a day or a week and
// stop at the month's ends; each day is a pressable button named by its date.
TEST_F(CalendarDialogTest, ArrowKeysChooseTheDayWithinTheMonth) {
    using std::chrono::January;
    struct Case {
        Qt::Key key;
        int presses;
        const char* sent;
    };
    // All cases start on 10 January 1995. Two presses of Up give 3 and then would give -4, so the
    // second is refused and 3 stays. Four of Down give 17, 24, 31 and then 38, so the last is
    // refused: a step that would leave the month is dropped, not shortened to the nearest day.
    const Case cases[] = {
        {Qt::Key_Right, 1, "95/01/11"}, {Qt::Key_Left, 2, "95/01/08"}, {Qt::Key_Down, 1, "95/01/17"},
        {Qt::Key_Up, 1, "95/01/03"},    {Qt::Key_Up, 2, "95/01/03"},   {Qt::Key_Down, 4, "95/01/31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        std::string sent;
        RunOn(std::chrono::year(1995) / January / 10, [&](DialogHandle& d, CalendarDialog& dialog) {
            for (int i = 0; i < c.presses; ++i) d.press(c.key);
            // Read inside the actions, before Cancel, because Cancel delivers no date.
            sent = dialog.calendar().storedDate();
            QAccessibleInterface* day = QAccessible::queryAccessibleInterface(dialog.cell(dialog.calendar().activeCell()));
            // The accessible name has no leading zero: "95/01/08" gives "08" from position 6,
            // which stoi turns into 8, for "8 January 1995".
            EXPECT_EQ(day->role(), QAccessible::Button);
            EXPECT_EQ(day->text(QAccessible::Name).toStdString(),
                      std::to_string(std::stoi(std::string(c.sent).substr(6))) + " January 1995");
            EXPECT_EQ(day->text(QAccessible::Description), "chosen");
            d.click(entry_aids::CalendarCancelButton);
        });
        EXPECT_EQ(sent, c.sent);
    }
}

// No day is clicked, so this pins the starting choice: the dialog opens with today already active
// and ready to send.
TEST_F(CalendarDialogTest, SendRightAwayDeliversToday) {
    auto sent = RunShowCalendar([](DialogHandle& d) { d.click(entry_aids::CalendarSendButton); });
    EXPECT_EQ(sent, entry_aids::TodayAsStoredDate());
}

TEST_F(CalendarDialogTest, CancelEscapeAndTheCloseBoxSendNothing) {
    // Moves to another month before cancelling, to show that a changed choice is dropped as well.
    EXPECT_EQ(RunShowCalendar([](DialogHandle& d) {
                  d.click(entry_aids::CalendarNextButton);
                  d.click(entry_aids::CalendarCancelButton);
              }),
              std::nullopt);
    EXPECT_EQ(RunShowCalendar([](DialogHandle& d) { d.press(Qt::Key_Escape); }), std::nullopt);
    EXPECT_EQ(RunShowCalendar([](DialogHandle& d) { d.dialog()->close(); }), std::nullopt);
}

// 1 September 1993 was a Wednesday, column 3, so the 1st is in cell 3, the 29th in cell 31 and the
// 30th in cell 32. Cells 2 and 33 are the nearest blanks on either side of the month.
TEST_F(CalendarDialogTest, OpensOnTodayWithTodayInYellow) {
    RunOn(Date(1993, 9, 29), [](DialogHandle& d, CalendarDialog& calendar) {
        EXPECT_EQ(d.text(entry_aids::CalendarMonthLabel), "September");
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Wednesday,29");
        EXPECT_EQ(d.text(entry_aids::CalendarYearLabel), "1993");
        EXPECT_EQ(d.dialog()->windowTitle(), "Calendar");
        ExpectColors(calendar.cell(31), Black, DarkGrey, Yellow);
        EXPECT_EQ(calendar.cell(31)->text(), "29");
        ExpectColors(calendar.cell(3), DarkGrey, DarkGrey, Black);
        // Days below ten are padded with a space to two characters, in the cells and in the day
        // label alike.
        EXPECT_EQ(calendar.cell(3)->text(), " 1");
        // A blank cell shows no text, so its text colour is of no interest: the cell's own value
        // is passed in and only frame and fill are tested.
        ExpectColors(calendar.cell(2), LightGrey, LightGrey, calendar.cell(2)->textColor());
        EXPECT_EQ(calendar.cell(2)->text(), "");
        EXPECT_EQ(calendar.cell(33)->text(), "");
        d.click(entry_aids::CalendarCancelButton);
    });
}

// Steps across the year's end in both directions. The month label is padded with spaces to nine
// characters, the length of "September", so the expected texts keep their trailing spaces.
TEST_F(CalendarDialogTest, MonthButtonsShowTheFirstOnItsWeekday) {
    int result = RunOn(Date(1999, 12, 20), [](DialogHandle& d, CalendarDialog& calendar) {
        d.click(entry_aids::CalendarNextButton);
        EXPECT_EQ(d.text(entry_aids::CalendarMonthLabel), "January  ");
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Saturday, 1");
        EXPECT_EQ(d.text(entry_aids::CalendarYearLabel), "2000");
        // 1 January 2000 was a Saturday, column 6, which leaves six blank cells before it and puts
        // the 31st in cell 36.
        for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(calendar.cell(cell)->text(), "") << cell;
        EXPECT_EQ(calendar.cell(6)->text(), " 1");
        ExpectColors(calendar.cell(6), Black, DarkGrey, Black);
        EXPECT_EQ(calendar.cell(36)->text(), "31");

        d.click(entry_aids::CalendarPreviousButton);
        d.click(entry_aids::CalendarPreviousButton);
        EXPECT_EQ(d.text(entry_aids::CalendarMonthLabel), "November ");
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Monday, 1");
        EXPECT_EQ(calendar.cell(1)->text(), " 1");
        EXPECT_EQ(calendar.cell(30)->text(), "30");
        EXPECT_EQ(calendar.cell(31)->text(), "");

        // Back in today's month, today is active again.
        d.click(entry_aids::CalendarNextButton);
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Monday,20");
        // 1 December 1999 was a Wednesday, so the 20th is in cell 3 + 20 - 1 = 22. The 1st is made
        // active only in months other than today's.
        ExpectColors(calendar.cell(22), Black, DarkGrey, Yellow);
        d.click(entry_aids::CalendarSendButton);
    });
    // The result of the dialog is the id of the button that closed it.
    EXPECT_EQ(result, entry_aids::CalendarSendButton);
}

TEST_F(CalendarDialogTest, TodayButtonReturnsToTodaysMonth) {
    RunOn(Date(2001, 12, 10), [](DialogHandle& d, CalendarDialog& calendar) {
        // Fourteen months back from December 2001 is October 2000, which crosses a year's end, so
        // the Today button has to restore the year as well as the month.
        for (int k = 0; k < 14; ++k) d.click(entry_aids::CalendarPreviousButton);
        EXPECT_EQ(d.text(entry_aids::CalendarYearLabel), "2000");
        EXPECT_EQ(d.text(entry_aids::CalendarMonthLabel), "October  ");
        d.click(entry_aids::CalendarTodayButton);
        EXPECT_EQ(d.text(entry_aids::CalendarMonthLabel), "December ");
        EXPECT_EQ(d.text(entry_aids::CalendarYearLabel), "2001");
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Monday,10");
        ExpectColors(calendar.cell(15), Black, DarkGrey, Yellow);
        d.click(entry_aids::CalendarCancelButton);
    });
}

// 1 December 2001 was a Saturday, column 6, so the 10th is in cell 15, the 31st in cell 36 and the
// 3rd in cell 8. Cell 40 lies past the end of the month.
TEST_F(CalendarDialogTest, ClickingAnotherDayLeavesTodayMarkedInYellow) {
    RunOn(Date(2001, 12, 10), [](DialogHandle& d, CalendarDialog& calendar) {
        Press(calendar.cell(36));
        ExpectColors(calendar.cell(36), Black, DarkGrey, Black);
        ExpectColors(calendar.cell(15), Yellow, DarkGrey, Yellow);
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Monday,31");

        // Empty cells and the active cell change nothing.
        Press(calendar.cell(40));
        Press(calendar.cell(36));
        EXPECT_EQ(calendar.calendar().activeCell(), 36);
        ExpectColors(calendar.cell(40), LightGrey, LightGrey, calendar.cell(40)->textColor());

        Press(calendar.cell(8));
        // The day that was active goes back to plain grey; without this two cells would look
        // chosen.
        ExpectColors(calendar.cell(36), DarkGrey, DarkGrey, Black);
        ExpectColors(calendar.cell(8), Black, DarkGrey, Black);
        EXPECT_EQ(d.text(entry_aids::CalendarDayLabel), "Monday, 3");

        Press(calendar.cell(15));
        ExpectColors(calendar.cell(15), Black, DarkGrey, Yellow);
        d.click(entry_aids::CalendarSendButton);
        // The choice can still be read after Send, as the dialog object exists until RunOn
        // returns.
        EXPECT_EQ(calendar.calendar().storedDate(), "01/12/10");
    });
}

TEST_F(CalendarDialogTest, HelpShowsTheCalendarHelpAndStaysOpen) {
    RunOn(Date(2001, 12, 10), [this](DialogHandle& d, CalendarDialog& calendar) {
        // The help handler is registered from within the calendar's own actions and before the
        // Help click, since the click opens the second dialog on top of the first.
        driver_.onDialog("HELP", [](DialogHandle& help) {
            EXPECT_EQ(help.dialog()->windowTitle(), "CALENDAR HELP");
            QStringList texts;
            for (auto* label : help.dialog()->findChildren<QLabel*>()) texts << label->text();
            EXPECT_TRUE(texts.contains("CANCEL button: closes Calendar."));
            EXPECT_TRUE(texts.contains("'->' button: moves one month forward."));
            help.click(platform::IdOk);
        });
        d.click(entry_aids::CalendarHelpButton);
        EXPECT_TRUE(calendar.isVisible());
        d.click(entry_aids::CalendarCancelButton);
    });
    // Catches a Help button that opens nothing: the expectations inside the help handler would
    // then simply not run.
    EXPECT_TRUE(driver_.allDialogsSeen());
}

TEST_F(CalendarDialogTest, WeekdayHeadingsArePicturesAboveTheirColumns) {
    RunOn(Date(2001, 12, 10), [](DialogHandle& d, CalendarDialog& calendar) {
        for (int column = 0; column < 7; ++column) {
            // The seven headings have consecutive control ids in column order, starting at
            // FirstWeekdayHeading.
            auto* heading = qobject_cast<platform::PictureButton*>(d.control(entry_aids::FirstWeekdayHeading + column));
            ASSERT_NE(heading, nullptr);
            EXPECT_TRUE(heading->hasFaces());
            EXPECT_EQ(heading->size(), QSize(38, 16));
            QRect cell = calendar.cell(column)->geometry();
            // Centres may differ by up to 4 pixels, which leaves room for rounding when the
            // positions are scaled but not for a heading over the wrong column.
            EXPECT_NEAR(heading->geometry().center().x(), cell.center().x(), 4) << column;
            EXPECT_LE(heading->geometry().bottom(), cell.top()) << column;
            EXPECT_EQ(heading->focusPolicy(), Qt::NoFocus);
        }
        // The grid lies inside its frame, above the buttons.
        EXPECT_LT(calendar.cell(41)->geometry().bottom(), d.control(entry_aids::CalendarSendButton)->geometry().top());
        EXPECT_LT(calendar.cell(41)->geometry().right(), d.dialog()->width());
        d.click(entry_aids::CalendarCancelButton);
    });
}

}  // namespace
