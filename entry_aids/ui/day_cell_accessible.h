#pragma once
// A day of the calendar as assistive technology sees it: a button named by its day
// and month, described as the chosen day or today, with Press choosing it. A cell
// outside the month shows nothing and is not there to a listener either.
#include <QAccessibleWidget>

namespace entry_aids {

class DayCell;

class DayCellAccessible : public QAccessibleWidget {
public:
    explicit DayCellAccessible(DayCell* cell);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

void RegisterDayCellAccessible();

}  // namespace entry_aids
