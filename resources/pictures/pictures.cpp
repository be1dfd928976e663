/*
 * Turns a bitmap number into a picture by choosing the drawing function for it. The special
 * numbers are tested first because they lie between 1000 and 1999, where they would otherwise be
 * read as normal button faces.
 */
#include "resources/pictures/pictures.h"

#include "resources/pictures/button_face.h"
#include "resources/pictures/picture_table.h"
#include "resources/pictures/spine_picture.h"
#include "resources/pictures/title_picture.h"
#include "resources/pictures/weekday_heading.h"

namespace pictures {

namespace {
constexpr int Title = 1244;
constexpr int FirstWeekday = 1600;
constexpr int Spine = 1803;
}  // namespace

QImage DrawPicture(int bitmapId) {
    if (bitmapId == Title) return DrawTitlePicture();
    if (bitmapId >= FirstWeekday && bitmapId < FirstWeekday + 7) {
        return DrawWeekdayHeading(bitmapId - FirstWeekday);
    }
    if (bitmapId == Spine) return DrawSpine();

    // 1000 + N normal, 3000 + N pressed, 5000 + N focused; the even thousands hold
    // the low-resolution faces.
    if (bitmapId < 1000 || bitmapId >= 7000) return QImage();
    // For 6101 this gives 6 and control 101: even, so low resolution, and above 4, so focused.
    // 2110 yields a null image, because control 110 has no low-resolution size.
    const int thousands = bitmapId / 1000;
    const ButtonPicture* button = FindButtonPicture(bitmapId % 1000);
    if (button == nullptr) return QImage();
    const bool lowResolution = thousands % 2 == 0;
    const QSize size = lowResolution ? button->lowResolution : button->size;
    if (size.isEmpty()) return QImage();
    const Face face = thousands <= 2   ? Face::Normal
                      : thousands <= 4 ? Face::Pressed
                                       : Face::Focused;
    return DrawButtonFace(*button, size, face);
}

}  // namespace pictures
