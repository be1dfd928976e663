#include "platform/ui/whole_rows.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace platform {

namespace {
int RowHeight(QListWidget& list) {
    if (list.count() > 0) return list.sizeHintForRow(0);
    // An empty list measures a row of its font through a probe nobody sees.
    const QSignalBlocker quiet(list);
    list.addItem(QStringLiteral("X"));
    const int height = list.sizeHintForRow(0);
    delete list.takeItem(0);
    return height;
}
}  // namespace

void FitWholeRows(QListWidget& list) {
    const int row = RowHeight(list);
    const int frame = 2 * list.frameWidth();
    const int inside = list.height() - frame;
    if (row <= 0 || inside < row) return;
    list.resize(list.width(), inside / row * row + frame);
}

}  // namespace platform
