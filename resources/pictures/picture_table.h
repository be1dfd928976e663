#pragma once
// The one table of picture buttons: for every control id, the face size, the word and
// the icon it shows.
#include <QSize>

namespace pictures {

enum class Icon {
    None,
    YellowPage,
    WasteBin,
    Magnifier,
    Door,
    Printer,
    Information,
    NewPage,
    Books,
    BarChart,
    Calendar,
    Rainbow,
    Exclamation,
    GreenCross,
    GreenArrow,
    Spanner,
};

struct ButtonPicture {
    int control = 0;
    QSize size;
    const char* word = "";  // empty: the face shows only its icon
    Icon icon = Icon::None;
    QSize lowResolution;    // empty: no low-resolution faces
};

// The entry for a control id, or nullptr when the control has no picture faces.
const ButtonPicture* FindButtonPicture(int control);

}  // namespace pictures
