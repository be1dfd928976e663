/*
 * Paints a weekday's three-letter name centred on a 38 by 16 grey cell, dark red for day 0 and
 * black otherwise; a day outside the table makes Names.at throw std::out_of_range.
 */
#include "resources/pictures/weekday_heading.h"

#include <QPainter>
#include <array>

#include "resources/pictures/drawing.h"

namespace pictures {

QImage DrawWeekdayHeading(int day) {
    static const std::array<const char*, 7> Names{"SUN", "MON", "TUE", "WED",
                                                   "THU", "FRI", "SAT"};
    QImage image(38, 16, QImage::Format_RGB32);
    image.fill(FaceGrey);
    QPainter p(&image);
    p.setFont(PictureFont(12));
    p.setPen(day == 0 ? QColor(128, 0, 0) : QColor(0, 0, 0));
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(Names.at(day)));
    return image;
}

}  // namespace pictures
