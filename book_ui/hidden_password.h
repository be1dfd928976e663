#pragma once
// A password field that shows dots until it has the focus, while the Security setting
// hides passwords on the pages. What it shows is what assistive technology reads.
class QLineEdit;

namespace book_ui {

// Dots now and whenever the field loses the focus; the text while it has it.
void HideUntilFocused(QLineEdit* field);

}  // namespace book_ui
