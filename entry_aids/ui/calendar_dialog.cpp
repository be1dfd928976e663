#include "entry_aids/ui/calendar_dialog.h"

#include <QAccessible>
#include <QKeyEvent>
#include <cmath>

#include "entry_aids/stored_date.h"
#include "entry_aids/ui/day_cell.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/program_resources.h"

namespace entry_aids {

namespace {

const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(128, 128, 128);
const QColor Black(0, 0, 0);
const QColor Yellow(255, 255, 0);

// The grid was laid out in pixels of the system font, whose dialog base units are
// 8 by 16; it scales with the dialog's own font like the template's controls.
constexpr double GridBaseWidth = 8.0;
constexpr double GridBaseHeight = 16.0;
constexpr int CellSize = 20;
constexpr int GridLeft = 23;
constexpr int GridTop = 48;
// With cells of 20, these steps leave gaps of 14 between columns and 2 between rows, before
// scaling.
constexpr int ColumnStep = 34;
constexpr int RowStep = 22;

}  // namespace

CalendarDialog::CalendarDialog(QWidget* owner, std::chrono::year_month_day today)
    : platform::Dialog(owner, "CALENDAR"), calendar_(today) {}

// The order matters at the end: showCalendar uses the pointers that makeCells stores, which are
// null until then.
void CalendarDialog::setupWindow() {
    applyLook();
    placeHeadings();
    makeCells();
    showCalendar();
}

void CalendarDialog::applyLook() {
    control(CalendarPreviousButton)->setAccessibleName("Previous Month");
    control(CalendarNextButton)->setAccessibleName("Next Month");
    QPalette colors = palette();
    colors.setColor(QPalette::Window, LightGrey);
    colors.setColor(QPalette::WindowText, Black);
    setPalette(colors);
    setAutoFillBackground(true);
    for (int id : {CalendarMonthLabel, CalendarDayLabel, CalendarYearLabel}) {
        QWidget* label = control(id);
        QPalette labelColors = label->palette();
        labelColors.setColor(QPalette::Window, Yellow);
        label->setPalette(labelColors);
        label->setAutoFillBackground(true);
    }
}

namespace {
constexpr const char* WeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
}  // namespace

void CalendarDialog::placeHeadings() {
    // The headings are pictures, not buttons: each sits at the top left of its
    // template rectangle, above its column of days.
    // The dialog was built from this template, so it and its headings exist.
    const platform::DialogTemplate* layout = platform::ProgramResources().dialog(resourceName());
    for (int id = FirstWeekdayHeading; id < FirstWeekdayHeading + CalendarColumns; ++id) {
        QWidget* heading = control(id);
        const platform::ControlTemplate* place = layout->control(id);
        heading->move(platform::DialogUnitsToPixels(font(), place->x, place->y, 0, 0).topLeft());
        heading->setFocusPolicy(Qt::NoFocus);
        heading->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A heading is read, never pressed.
        heading->setEnabled(false);
        heading->setAccessibleName(QString::fromLatin1(WeekdayNames[id - FirstWeekdayHeading]));
    }
}

void CalendarDialog::makeCells() {
    QSizeF base = platform::DialogBaseUnits(font());
    auto x = [&](int pixels) { return static_cast<int>(std::lround(pixels * base.width() / GridBaseWidth)); };
    auto y = [&](int pixels) { return static_cast<int>(std::lround(pixels * base.height() / GridBaseHeight)); };
    for (int index = 0; index < CalendarCells; ++index) {
        // Cell 16 is in column 2 and row 2, both counted from 0: left is 23 + 34 * 2 = 91 and top
        // is 48 + 22 * 2 = 92.
        int left = GridLeft + ColumnStep * (index % CalendarColumns);
        int top = GridTop + RowStep * (index / CalendarColumns);
        // The dialog is the parent and deletes the cells; cells_ only points to them.
        auto* cell = new DayCell(index, this);
        // The size is the difference of two rounded edges, so both edges lie where the scaled grid
        // puts them. At a base width of 7, a cell from 91 to 111 runs from 80 to 97 and is 17
        // wide, while rounding 17.5 by itself would give 18.
        cell->setGeometry(x(left), y(top), x(left + CellSize) - x(left), y(top + CellSize) - y(top));
        connect(cell, &DayCell::pressed, this, &CalendarDialog::dayPressed);
        cell->show();
        cells_[static_cast<std::size_t>(index)] = cell;
    }
}

void CalendarDialog::showCalendar() {
    for (int index = 0; index < CalendarCells; ++index) {
        DayCell* dayCell = cell(index);
        dayCell->setText(QString::fromStdString(calendar_.cellText(index)));
        switch (calendar_.cellState(index)) {
            case DayCellState::Empty:
                dayCell->setColors(LightGrey, LightGrey, dayCell->textColor());
                break;
            case DayCellState::Ordinary: dayCell->setColors(DarkGrey, DarkGrey, Black); break;
            case DayCellState::Active: dayCell->setColors(Black, DarkGrey, Black); break;
            case DayCellState::TodayActive: dayCell->setColors(Black, DarkGrey, Yellow); break;
            case DayCellState::TodayInactive: dayCell->setColors(Yellow, DarkGrey, Yellow); break;
        }
    }
    // A listener hears the day with its month; the chosen day and today are told.
    for (int index = 0; index < CalendarCells; ++index) {
        DayCell* dayCell = cell(index);
        const DayCellState state = calendar_.cellState(index);
        const QString month = QString::fromStdString(calendar_.monthLabel()).trimmed();
        const QString year = QString::fromStdString(calendar_.yearLabel()).trimmed();
        dayCell->setAccessibleName(dayCell->text().isEmpty() ? QString()
                                                             : dayCell->text().trimmed() + " " + month + " " + year);
        dayCell->setAccessibleDescription(state == DayCellState::Active || state == DayCellState::TodayActive ? "chosen"
                                          : state == DayCellState::TodayInactive                             ? "today"
                                                                                                              : "");
    }
    setControlText(CalendarMonthLabel, QString::fromStdString(calendar_.monthLabel()));
    setControlText(CalendarDayLabel, QString::fromStdString(calendar_.dayLabel()));
    setControlText(CalendarYearLabel, QString::fromStdString(calendar_.yearLabel()));
}

void CalendarDialog::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up: step = -CalendarColumns; break;
        case Qt::Key_Down: step = CalendarColumns; break;
        default: platform::Dialog::keyPressEvent(event); return;
    }
    event->accept();
    const int target = calendar_.activeCell() + step;
    if (target < 0 || target >= CalendarCells || cell(target)->text().isEmpty()) return;
    dayPressed(target);
    // A listener hears the day now chosen.
    if (QAccessible::isActive()) {
        QAccessibleEvent chosen(cell(target), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&chosen);
    }
}

void CalendarDialog::dayPressed(int index) {
    // A press on an empty or already active cell changes nothing, so the repaint is skipped.
    if (calendar_.press(index)) showCalendar();
}

void CalendarDialog::command(int id) {
    switch (id) {
        case CalendarNextButton:
            calendar_.nextMonth();
            showCalendar();
            break;
        case CalendarPreviousButton:
            calendar_.previousMonth();
            showCalendar();
            break;
        case CalendarTodayButton:
            calendar_.showToday();
            showCalendar();
            break;
        case CalendarHelpButton: {
            // Runs on top of the calendar, which stays open with its month and active day
            // unchanged.
            platform::Dialog help(this, "HELP");
            help.execute();
            break;
        }
        // The button's own id is the result, which lets ShowCalendar tell Send from every other
        // way of closing.
        case CalendarSendButton: endDialog(CalendarSendButton); break;
        case CalendarCancelButton: endDialog(platform::IdCancel); break;
        default: platform::Dialog::command(id); break;
    }
}

void ShowCalendar(QWidget* owner, const std::function<void(const std::string& storedDate)>& send) {
    CalendarDialog dialog(owner, Today());
    // The dialog object outlives execute(), so its calendar can still be read here. An empty
    // `send` is tested first because calling it would throw.
    if (dialog.execute() == CalendarSendButton && send) send(dialog.calendar().storedDate());
}

}  // namespace entry_aids
