/*
 * Picks an installed font for a font name in a template and turns dialog units into pixels by
 * measuring a font. A layout fits its texts only when it is converted with the font the window
 * actually shows.
 */
#include "platform/ui/dialog_units.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <cmath>

namespace platform {

QFont DialogFont(int pointSize, const std::string& name) {
    QString family = QString::fromStdString(name);
    QFont font;
    if (family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        family.compare("MS Shell Dlg", Qt::CaseInsensitive) == 0) {
        font.setFamilies(QStringList() << QString("Liberation Sans") << QString("DejaVu Sans") << QString("Sans Serif"));
    } else if (family.compare("Times New Roman", Qt::CaseInsensitive) == 0) {
        font.setFamilies(QStringList() << QString("Liberation Serif") << QString("DejaVu Serif") << QString("Serif"));
    } else {
        // Another name stays first in the list, with the Liberation and DejaVu families to fall
        // back on.
        font.setFamilies(QStringList() << QString(family) << QString("Liberation Sans") << QString("DejaVu Sans"));
    }
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    return font;
}

QSizeF DialogBaseUnits(const QFont& font) {
    // The average over the Latin letters, the measure dialog layouts were made with.
    static const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QFontMetricsF metrics(font);
    // The average keeps its fraction: an error of 0.4 pixels here would shift a position of 200
    // units by 200 * 0.4 / 4 = 20 pixels.
    double width = metrics.horizontalAdvance(letters) / static_cast<double>(letters.size());
    return {width, metrics.height()};
}

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    QSizeF base = DialogBaseUnits(font);
    auto px = [&](int units) { return static_cast<int>(std::lround(units * base.width() / 4.0)); };
    auto py = [&](int units) { return static_cast<int>(std::lround(units * base.height() / 8.0)); };
    int left = px(x);
    int top = py(y);
    // Both edges are rounded and then subtracted, so rectangles that touch in units also touch in
    // pixels. With a base width of 6, x = 1 and width = 3 give edges 1.5 and 6, so left is 2 and
    // the width 4; rounding the width alone would give 5 and overlap the neighbour.
    return {left, top, px(x + width) - left, py(y + height) - top};
}

}  // namespace platform
