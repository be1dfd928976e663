#pragma once
// Small drawing aids shared by the pictures: the face colours, the sans font at a
// fixed pixel size, and a grid that places shapes on whole pixels.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRect>

namespace pictures {

inline const QColor FaceGrey(192, 192, 192);
inline const QColor ShadowGrey(128, 128, 128);

// The bold sans font at an exact pixel size, so that pictures never depend on screen
// DPI; the narrow cut serves words on the smallest faces.
QFont PictureFont(int pixelSize, bool narrow = false);

// Maps a 16 x 16 design grid onto a square box. Lengths are rounded to whole pixels
// so that straight edges stay sharp at every icon size.
class Grid {
public:
    explicit Grid(QRect box) : box_(box), unit_(box.width() / 16.0) {}

    double unit() const { return unit_; }
    int length(double u) const;
    int x(double u) const { return box_.left() + length(u); }
    int y(double u) const { return box_.top() + length(u); }
    // The pixels from (left, top) up to, not including, (right, bottom).
    QRect rect(double left, double top, double right, double bottom) const;
    QPointF at(double u, double v) const;

private:
    QRect box_;
    double unit_;
};

void Fill(QPainter& painter, const QRect& rect, const QColor& color);
// A 1-pixel line along the inside of rect.
void Frame(QPainter& painter, const QRect& rect, const QColor& color);
void FramedBox(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& frame);

}  // namespace pictures
