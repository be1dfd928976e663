/*
 * Draws the installer's title picture in code: a free function paints an open binder, a key and
 * two lines of text into an image, shape over shape. The widget runs it once when constructed,
 * keeps the image and copies it to the screen on every repaint.
 */
#include "installer/ui/title_picture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "installer/ui/installer_colors.h"

namespace installer {

QImage TitleBitmap() {
    QImage image(TitlePictureWidth, TitlePictureHeight, QImage::Format_RGB32);
    image.fill(InstallerCyan);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // An open ring binder: two pages on a navy cover, rings down the middle.
    const QRectF cover(10, 8, 118, 84);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ProgressNavy);
    painter.drawRoundedRect(cover, 6, 6);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawRect(QRectF(16, 14, 50, 72));
    painter.drawRect(QRectF(72, 14, 50, 72));
    painter.setPen(QPen(QColor(160, 160, 200), 1));
    // Seven rules from y 24 to 78, 9 apart, stay within the pages, which run from 14 to 86.
    for (int line = 0; line < 7; ++line) {
        const double y = 24 + line * 9;
        painter.drawLine(QPointF(21, y), QPointF(61, y));
        painter.drawLine(QPointF(77, y), QPointF(117, y));
    }
    painter.setPen(QPen(QColor(96, 96, 96), 2.5));
    // With the white brush still set the rings would be filled. Each spans x 63 to 75, over the
    // gap between the page edges at 66 and 72.
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < 3; ++ring) {
        painter.drawEllipse(QRectF(63, 23 + ring * 22, 12, 8));
    }
    // A key across the lower page corner.
    painter.setPen(QPen(QColor(176, 128, 0), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(92, 62, 14, 14));
    painter.drawLine(QPointF(106, 69), QPointF(124, 69));
    painter.drawLine(QPointF(120, 69), QPointF(120, 75));

    // The product's name beside the binder. The window's texts cover the picture's
    // right and bottom edges, so those stay plain cyan.
    QFont name("Liberation Serif");
    name.setPixelSize(20);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(ProgressNavy);
    painter.drawText(QRectF(134, 30, 90, 26), Qt::AlignLeft | Qt::AlignVCenter, "Kivrolen");
    name.setPixelSize(11);
    name.setBold(false);
    // The painter keeps its own copy of the font, so the smaller size counts only once it is set
    // again.
    painter.setFont(name);
    painter.drawText(QRectF(134, 56, 90, 16), Qt::AlignLeft | Qt::AlignVCenter, "password book");
    return image;
}

TitlePicture::TitlePicture(QWidget* parent) : QWidget(parent), bitmap_(TitleBitmap()) {
    setGeometry(0, 0, TitlePictureWidth, TitlePictureHeight);
    // Clicks on the picture go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName("Kivrolen installer");
}

void TitlePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), bitmap_);
}

}  // namespace installer
