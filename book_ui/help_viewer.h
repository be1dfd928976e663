#pragma once
// The help file "kivrolen.hlp" (HTML) shown in a help window of the program, opened at
// its contents page. One help window serves the whole run; opening the help again
// brings it back to the contents.
#include <QString>

class QWidget;

namespace book_ui {

inline constexpr const char* HelpFileName = "kivrolen.hlp";

// Opens the help file of the program's directory; a missing file is reported in a box.
void OpenHelpFile(QWidget* owner);
// Opens that help file at its contents page.
void OpenHelpFileAt(QWidget* owner, const QString& path);
// The help window while it is open, else null.
QWidget* HelpViewerWindow();

}  // namespace book_ui
