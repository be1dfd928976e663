#pragma once
// The main window is a plain widget to Qt; to assistive technology it is the
// program's frame window (a "frame", not a "filler"), named by its caption.
namespace book_ui {

void RegisterMainWindowAccessible();

}  // namespace book_ui
