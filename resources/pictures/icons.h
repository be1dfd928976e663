#pragma once
// The small icons of the button faces, each drawn into a square box on the light
// grey face.
#include <QPainter>
#include <QRect>

#include "resources/pictures/picture_table.h"

namespace pictures {

void DrawIcon(QPainter& painter, Icon icon, const QRect& box);

// The columns of its box that an icon paints, in sixteenths of the box: a page is
// narrower than it is tall and needs less room beside its word.
struct IconColumns {
    double from;
    double to;
};
IconColumns ColumnsOf(Icon icon);

}  // namespace pictures
