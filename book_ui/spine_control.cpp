#include "book_ui/spine_control.h"

#include <QPainter>

#include "book_ui/page_areas.h"
#include "platform/ui/control_id.h"
#include "platform/ui/pictures.h"

namespace book_ui {

SpineControl::SpineControl(QWidget* parent, int targetWidth, int targetHeight)
    : QWidget(parent), targetWidth_(targetWidth), targetHeight_(targetHeight) {
    platform::SetControlId(this, Id);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName("Book spine");
    setAccessibleDescription("between the left and the right page");
}

void SpineControl::paintEvent(QPaintEvent*) {
    const QImage bitmap = platform::Picture(BitmapId);
    if (bitmap.isNull()) return;
    // The part of the bitmap as large as the spine, from its top left; a spine larger
    // than the bitmap takes all of it in that direction.
    const QRect source = QRect(QPoint(0, 0), size()).intersected(bitmap.rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, targetWidth_, targetHeight_), bitmap, source);
}

SpineControl* CreateSpine(QWidget* window) {
    QWidget* left = platform::FindControl(window, LeftPageArea);
    QWidget* right = platform::FindControl(window, RightPageArea);
    if (left == nullptr || right == nullptr) return nullptr;
    const QRect l = left->geometry();
    const QRect r = right->geometry();
    // A left area at x 10, 200 wide, and a right area at x 230 leave 230 - 210 = 20 pixels.
    const int width = r.x() - (l.x() + l.width());
    const int height = (l.y() + l.height()) - r.y();
    QWidget* placeholder = platform::FindControl(window, SpineControl::Id);
    auto* spine = new SpineControl(window, width, height);
    if (placeholder != nullptr) {
        spine->setGeometry(placeholder->geometry());
        // Stacked while the placeholder still exists, so the spine inherits its depth among the
        // siblings.
        spine->stackUnder(placeholder);
        delete placeholder;
    } else {
        spine->setGeometry(l.x() + l.width(), r.y(), width, height);
    }
    // A child added to a window already shown stays hidden without this.
    spine->show();
    return spine;
}

}  // namespace book_ui
