#pragma once
// Colour values (red in the lowest byte) as the toolkit's colours.
#include <QColor>

#include "appearance/color_palette.h"

namespace appearance {

inline QColor ToQColor(ColorValue color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

}  // namespace appearance
