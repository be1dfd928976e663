#pragma once
// The accessible objects of our own controls. A control class registers how to make
// the interface for its widgets; the one factory installed with the first
// registration answers Qt for them (Qt's own interfaces serve every other widget).
class QAccessibleInterface;
class QWidget;

namespace platform {

using AccessibleMaker = QAccessibleInterface* (*)(QWidget* widget);

// `className` as the widget's meta-object names it ("book_ui::SummaryButton").
void RegisterAccessible(const char* className, AccessibleMaker make);
// A program's main window made of a plain widget: to assistive technology it is a
// frame window (not a "filler"), named by its caption.
void RegisterFrameAccessible(const char* className);

}  // namespace platform
