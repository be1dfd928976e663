#include "installer/ui/target_edit.h"

#include <QPainter>

#include "installer/ui/installer_colors.h"

namespace installer {

TargetEdit::TargetEdit(QWidget* parent) : QLineEdit(parent) {
    // The field is painted here, under the text that the line edit draws.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
}

void TargetEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(rect(), InstallerCyan);
        if (!text().isEmpty()) {
            // The text starts where the cursor stands less the text before it.
            const QFontMetrics metrics(font());
            const int cursorX = cursorRect().center().x();
            const int left = cursorX - metrics.horizontalAdvance(text().left(cursorPosition()));
            const QRect cells(left, (height() - metrics.height()) / 2, metrics.horizontalAdvance(text()),
                              metrics.height());
            painter.fillRect(cells.intersected(rect().adjusted(2, 2, -2, -2)), Qt::white);
        }
    }
    QLineEdit::paintEvent(event);
}

}  // namespace installer
