#include <QPainter>
#include <algorithm>

#include "resources/pictures/drawing.h"
#include "resources/pictures/pictures.h"

namespace pictures {

// A closed teal book with a gold padlock on its cover.
QImage DrawProgramIcon(int size) {
    if (size <= 0) return QImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const Grid g(image.rect());
    const QColor outline(0, 0, 0);
    const QColor teal(0, 160, 160);
    const QRect cover = g.rect(1, 0, 13.5, 14);
    const int depth = std::max(2, g.length(1.5));  // the pages' edge below the cover
    FramedBox(p, cover.translated(depth, depth), Qt::white, outline);
    FramedBox(p, cover, teal, outline);
    FramedBox(p, QRect(cover.left(), cover.top(), g.length(3) + 1, cover.height()),
              QColor(0, 90, 90), outline);

    // The padlock is drawn on whole pixels: a round shackle turns to mush at 16.
    const QRect body = g.rect(5.5, 7.5, 12.5, 13);
    const int band = std::max(1, g.length(1));  // the shackle's metal, inside its outline
    const int top = body.top() - 1 - band - std::max(2, g.length(1.5));
    const QRect bow(QPoint(body.left() + band, top), QPoint(body.right() - band, body.top()));
    const QColor metal(215, 215, 215);
    if (band > 1) {
        Fill(p, bow, outline);
        Fill(p, bow.adjusted(1, 1, -1, 0), metal);
        Fill(p, bow.adjusted(1 + band, 1 + band, -1 - band, 0), teal);
        // Rounded corners.
        Fill(p, QRect(bow.left(), bow.top(), 1, 1), teal);
        Fill(p, QRect(bow.right(), bow.top(), 1, 1), teal);
        Fill(p, QRect(bow.left() + 1, bow.top() + 1, 1, 1), outline);
        Fill(p, QRect(bow.right() - 1, bow.top() + 1, 1, 1), outline);
    } else {
        // Too small for an outline: bare metal reads better on the cover.
        Fill(p, bow, metal);
        Fill(p, bow.adjusted(2, 2, -2, 0), teal);
    }
    FramedBox(p, body, QColor(240, 190, 20), outline);
    const int hole = std::max(1, g.length(1.2));
    Fill(p, QRect(body.center().x() - hole / 2, body.top() + body.height() / 3, hole,
                  std::max(2, body.height() / 3)),
         outline);
    return image;
}

}  // namespace pictures
