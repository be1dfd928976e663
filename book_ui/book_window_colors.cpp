/*
 * Collects five colours from the current scheme for a window, paints the window and its labels
 * with them, and picks a shade's colour by its control id. The colours are copies, so a later
 * scheme change shows only in a newly made set.
 */
#include "book_ui/book_window_colors.h"

#include <QLabel>

#include "appearance/ui/qt_color.h"
#include "book_ui/page_areas.h"
#include "platform/ui/control_id.h"
#include "platform/ui/shade_control.h"

namespace book_ui {

QColor SchemeColor(appearance::ColorSlot slot) {
    return appearance::ToQColor(appearance::SlotColor(appearance::CurrentColorScheme(), slot));
}

BookWindowColors BookWindowColors::OfTableOfContents() {
    // The values fill the struct by position. All five are QColor, so a swapped pair would still
    // compile.
    return {SchemeColor(appearance::TocWindowBackground), SchemeColor(appearance::TocLabelsText),
            SchemeColor(appearance::TocLabelsBackground), SchemeColor(appearance::TocPages),
            SchemeColor(appearance::TocToolBar)};
}

BookWindowColors BookWindowColors::OfDetailPages() {
    return {SchemeColor(appearance::DwWindowBackground), SchemeColor(appearance::DwLabelsText),
            SchemeColor(appearance::DwLabelsBackground), SchemeColor(appearance::DwPages),
            SchemeColor(appearance::DwToolBar)};
}

void BookWindowColors::applyTo(QWidget* target) const {
    QPalette background = target->palette();
    background.setColor(QPalette::Window, window);
    target->setPalette(background);
    target->setAutoFillBackground(true);
    // Only labels directly in the window are painted; those nested in child widgets are not
    // visited.
    for (QLabel* label : target->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, labelText);
        colors.setColor(QPalette::Window, labelBackground);
        label->setPalette(colors);
        label->setAutoFillBackground(true);
    }
}

QColor BookWindowColors::shadeColor(const platform::ShadeControl* shade) const {
    const int id = platform::ControlId(shade);
    return id == LeftPageArea || id == RightPageArea ? pages : toolBar;
}

}  // namespace book_ui
