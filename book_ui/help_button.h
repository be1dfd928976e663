#pragma once
// Tool bar and dialog buttons that explain themselves: a right press opens the help
// dialog of their help reference.
#include <string>

class QWidget;

namespace book_ui {

// Gives the picture button `id` of `window` its help reference: `reference`, or the
// button's own id when none is given. The button, or null when the window has none.
QWidget* MakeHelpButton(QWidget* window, int id, const std::string& reference = {});

}  // namespace book_ui
