#include "entry_aids/ui/day_cell_accessible.h"

#include "entry_aids/ui/day_cell.h"
#include "platform/ui/accessible_factory.h"

namespace entry_aids {

DayCellAccessible::DayCellAccessible(DayCell* cell) : QAccessibleWidget(cell, QAccessible::Button) {}

QAccessible::State DayCellAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (static_cast<const DayCell*>(widget())->text().isEmpty()) state.invisible = true;
    return state;
}

QStringList DayCellAccessible::actionNames() const { return {pressAction()}; }

void DayCellAccessible::doAction(const QString& actionName) {
    auto* cell = static_cast<DayCell*>(widget());
    if (actionName == pressAction() && !cell->text().isEmpty()) emit cell->pressed(cell->index());
}

void RegisterDayCellAccessible() {
    platform::RegisterAccessible(DayCell::staticMetaObject.className(), [](QWidget* widget) -> QAccessibleInterface* {
        return new DayCellAccessible(static_cast<DayCell*>(widget));
    });
}

}  // namespace entry_aids
