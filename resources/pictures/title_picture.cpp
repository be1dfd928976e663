/*
 * Paints a 230 by 105 picture in layers with one painter, so later calls cover earlier ones: a
 * gradient, the binder, the key across it, the name to the right, then a rule and a frame. The
 * helpers leave their pen and brush set for whoever draws next; Key alone restores the painter,
 * because it also moves the coordinate system.
 */
#include "resources/pictures/title_picture.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "resources/pictures/drawing.h"

namespace pictures {

namespace {

void Binder(QPainter& p, const QRectF& area) {
    const QColor cover(120, 0, 30);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(cover);
    p.drawRoundedRect(area, 3, 3);
    const double middle = area.center().x();
    // Each page keeps 4 pixels from the cover's edge and 3 from the middle. For an area from 10.5
    // to 84.5 the middle is 47.5, so the pages span 14.5 to 44.5 and 50.5 to 80.5, and the band
    // below fills the gap exactly.
    const QRectF left(area.left() + 4, area.top() + 4, middle - area.left() - 7, area.height() - 8);
    const QRectF right(middle + 3, left.top(), left.width(), left.height());
    for (const QRectF& page : {left, right}) {
        p.setPen(QPen(QColor(90, 70, 40), 1.0));
        p.setBrush(QColor(255, 250, 228));
        p.drawRect(page);
        p.setPen(QPen(QColor(150, 190, 230), 1.0));
        for (double y = page.top() + 10; y < page.bottom() - 4; y += 6) {
            p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
        }
    }
    p.fillRect(QRectF(middle - 3, area.top() + 2, 6, area.height() - 4), QColor(0, 128, 128));
    p.setBrush(Qt::NoBrush);
    for (double y = area.top() + 14; y < area.bottom() - 8; y += 16) {
        const QRectF ring(middle - 10, y - 4, 20, 10);
        p.setPen(QPen(Qt::black, 3.0));
        // Arc angles count sixteenths of a degree, so this is the upper half of the ring.
        p.drawArc(ring, 0, 180 * 16);
        p.setPen(QPen(QColor(150, 150, 150), 1.0));
        p.drawArc(ring.translated(0, -0.5), 50 * 16, 60 * 16);
    }
}

void Key(QPainter& p, const QPointF& bow, double angle) {
    p.save();
    p.translate(bow);
    p.rotate(angle);
    QPainterPath key;
    key.addEllipse(QPointF(0, 0), 9, 9);
    key.addRect(QRectF(7, -2.5, 34, 5));
    key.addRect(QRectF(30, 2, 4, 6));
    key.addRect(QRectF(36, 2, 5, 8));
    QPainterPath hole;
    hole.addEllipse(QPointF(-2, 0), 3.5, 3.5);
    // Paths fill odd-even by default, so the overlap of bow and shaft would stay empty if
    // simplified() did not merge the parts first.
    const QPainterPath shape = key.simplified().subtracted(hole);
    QLinearGradient gold(0, -9, 0, 9);
    gold.setColorAt(0.0, QColor(255, 236, 140));
    gold.setColorAt(0.5, QColor(230, 180, 30));
    gold.setColorAt(1.0, QColor(160, 110, 0));
    p.setPen(QPen(QColor(90, 60, 0), 1.0));
    p.setBrush(gold);
    p.drawPath(shape);
    p.restore();
}

void ProductName(QPainter& p, const QRect& area) {
    const QString name = QStringLiteral("KIVROLEN");
    int pixels = 40;
    QFont font = PictureFont(pixels);
    // The lower bound ends the loop at 10 pixels even if the name is still too wide.
    while (QFontMetrics(font).horizontalAdvance(name) > area.width() && pixels > 10) {
        font = PictureFont(--pixels);
    }
    const QFontMetrics metrics(font);
    const double x = area.left() + (area.width() - metrics.horizontalAdvance(name)) / 2.0;
    // Centres the capitals rather than the line: a cap height of 28 in 58 pixels from 14 gives
    // baseline 57, with letters from 29 to 57.
    const double baseline = area.top() + (area.height() + metrics.capHeight()) / 2.0;
    QPainterPath text;
    text.addText(QPointF(x, baseline), font, name);
    p.fillPath(text.translated(2, 2), QColor(0, 30, 30));
    QLinearGradient gold(0, baseline - metrics.capHeight(), 0, baseline);
    gold.setColorAt(0.0, QColor(255, 245, 170));
    gold.setColorAt(1.0, QColor(235, 180, 20));
    p.setPen(QPen(QColor(80, 50, 0), 1.0));
    p.setBrush(gold);
    p.drawPath(text);
}

}  // namespace

QImage DrawTitlePicture() {
    QImage image(230, 105, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0.0, QColor(0, 70, 90));
    sky.setColorAt(1.0, QColor(0, 150, 150));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing, true);
    Binder(p, QRectF(10.5, 16.5, 74, 66));
    Key(p, QPointF(62, 80), -18);
    ProductName(p, QRect(92, 14, 130, 58));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(104, 74, 106, 2), QColor(235, 190, 40));
    Frame(p, image.rect(), Qt::black);
    return image;
}

}  // namespace pictures
