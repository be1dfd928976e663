/*
 * Keeps a percentage within 0 to 100 and paints the bar from it.
 */
#include "installer/ui/progress_bar.h"

#include <QPainter>
#include <algorithm>

#include "installer/ui/installer_colors.h"

namespace installer {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setValue(int percent) {
    value_ = std::clamp(percent, 0, 100);
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Adding 50 rounds to the nearest pixel: 4 percent of 90 is (360 + 50) / 100 = 4.
    const int filled = (value_ * width() + 50) / 100;
    painter.fillRect(QRect(0, 0, filled, height()), ProgressNavy);
}

}  // namespace installer
