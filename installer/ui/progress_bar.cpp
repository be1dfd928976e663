/*
 * Keeps a percentage, paints it as a bar and reports changes to assistive technology.
 */
#include "installer/ui/progress_bar.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

#include "installer/ui/installer_colors.h"

namespace installer {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setValue(int percent) {
    const int value = std::clamp(percent, 0, 100);
    // An unchanged value causes neither a repaint nor an announcement.
    if (value == value_) return;
    value_ = value;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, value_);
        QAccessible::updateAccessibility(&changed);
    }
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Adding 50 rounds to the nearest pixel: 33 percent of 150 is 49.5 and fills 50.
    const int filled = (value_ * width() + 50) / 100;
    painter.fillRect(QRect(0, 0, filled, height()), ProgressNavy);
}

}  // namespace installer
