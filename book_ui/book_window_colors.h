#pragma once
// The colours the two book windows (the table of contents and the detail pages) take
// from the scheme: their background, their labels, and their shades (the page areas
// 127 and 128 in the page colour, every other shade in the tool-bar colour).
#include <QColor>

#include "appearance/color_scheme.h"

class QWidget;

namespace platform {
class ShadeControl;
}

namespace book_ui {

struct BookWindowColors {
    QColor window;
    QColor labelText;
    QColor labelBackground;
    QColor pages;
    QColor toolBar;

    static BookWindowColors OfTableOfContents();
    static BookWindowColors OfDetailPages();

    // Paints the window's background and its labels (opaque, on their own colour).
    void applyTo(QWidget* window) const;
    QColor shadeColor(const platform::ShadeControl* shade) const;
};

// The colour of a scheme slot as it is now.
QColor SchemeColor(appearance::ColorSlot slot);

}  // namespace book_ui
