#pragma once
// The program's pictures: button faces, the About title, the calendar's weekday
// headings, the spine and the program icon. They are drawn in code rather than
// shipped as image files, so they stay sharp and share one look. Drawing text needs
// a QGuiApplication.
#include <QImage>

namespace pictures {

// The bitmap with this resource number, or a null image when the program has none.
// Button faces: 1000 + N normal, 3000 + N pressed, 5000 + N focused for control N;
// control 101 also has 2101, 4101 and 6101 for low-resolution displays. 1244 is the
// About dialog's title, 1600-1606 the weekday headings Sunday to Saturday, 1803 the
// spine.
QImage DrawPicture(int bitmapId);

// The program icon, size x size pixels with a transparent background.
QImage DrawProgramIcon(int size);

}  // namespace pictures
