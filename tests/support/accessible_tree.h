#pragma once
// A window as assistive technology sees it, through Qt's accessibility tree (the one
// the desktop's AT-SPI bridge hands to screen readers): what is missing on its
// enabled, visible controls that a user operates.
#include <QWidget>
#include <string>
#include <vector>

namespace testing_support {

// One line per fault: a control without a name, without actions, a button that
// cannot be pressed, a list row without a name; the window's own missing name or
// window role too.
std::vector<std::string> AccessibilityFaults(QWidget* window);

// The faults joined into one text for a failure message.
std::string Joined(const std::vector<std::string>& faults);

}  // namespace testing_support
