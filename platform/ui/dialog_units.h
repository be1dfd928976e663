#pragma once
// Dialog units: x counts quarters of the dialog font's average character width, y
// eighths of its height, so every window scales with its font.
#include <QFont>
#include <QRect>
#include <QSizeF>
#include <string>

namespace platform {

// The installed font that stands in for a font the templates name ("MS Sans Serif",
// "Times New Roman").
QFont DialogFont(int pointSize, const std::string& name);

// Average character width and height of a font, in pixels.
QSizeF DialogBaseUnits(const QFont& font);

// A rectangle in dialog units, in pixels for that font.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);

}  // namespace platform
