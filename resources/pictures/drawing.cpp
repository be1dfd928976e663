/*
 * Supplies the font, the grid arithmetic and the box painting that the pictures build on. Grid's
 * x, y and rect round through length for crisp edges, while at keeps fractions for smoothed
 * shapes. Fill and Frame pass their colour directly and leave the painter's pen and brush alone.
 */
#include "resources/pictures/drawing.h"

#include <cmath>

namespace pictures {

QFont PictureFont(int pixelSize, bool narrow) {
    QFont font;
    if (narrow) {
        font.setFamilies({QStringLiteral("Liberation Sans Narrow"),
                          QStringLiteral("DejaVu Sans Condensed")});
    } else {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Halves round away from zero: 13.5 on a 16-pixel box gives 14.
int Grid::length(double u) const { return static_cast<int>(std::lround(u * unit_)); }

// QRect includes its second corner, hence the - 1; boxes that share an edge value touch without
// overlapping.
QRect Grid::rect(double left, double top, double right, double bottom) const {
    return QRect(QPoint(x(left), y(top)), QPoint(x(right) - 1, y(bottom) - 1));
}

QPointF Grid::at(double u, double v) const {
    return QPointF(box_.left() + u * unit_, box_.top() + v * unit_);
}

void Fill(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.fillRect(rect, color);
}

void Frame(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

void FramedBox(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& frame) {
    // The fill covers the edge as well, so the frame must follow it.
    Fill(painter, rect, fill);
    Frame(painter, rect, frame);
}

}  // namespace pictures
