#include "resources/pictures/spine_picture.h"

#include <QLinearGradient>
#include <QPainter>

namespace pictures {

QImage DrawSpine() {
    constexpr int Width = 35;
    constexpr int Height = 382;
    constexpr int RingPitch = 38;
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    // Shaded across so that the band looks round.
    QLinearGradient band(0, 0, Width, 0);
    band.setColorAt(0.0, QColor(0, 72, 72));
    band.setColorAt(0.45, QColor(0, 160, 160));
    band.setColorAt(0.6, QColor(0, 140, 140));
    band.setColorAt(1.0, QColor(0, 72, 72));
    p.fillRect(image.rect(), band);

    p.setRenderHint(QPainter::Antialiasing, true);
    for (int centre = RingPitch / 2; centre < Height; centre += RingPitch) {
        // A ring arches over the band from one page to the other, casting a shadow.
        const QRectF ring(-4.0, centre - 6.0, Width + 8.0, 14.0);
        p.setPen(QPen(QColor(0, 40, 40, 160), 3.0));
        p.drawArc(ring.translated(0, 3), 0, 180 * 16);
        p.setPen(QPen(Qt::black, 5.0));
        p.drawArc(ring, 0, 180 * 16);
        p.setPen(QPen(QColor(110, 110, 110), 1.2));
        p.drawArc(ring.translated(0, -1.0), 45 * 16, 70 * 16);
    }
    return image;
}

}  // namespace pictures
