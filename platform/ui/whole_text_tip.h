#pragma once
// A one-line edit too narrow for its text shows the whole text as its tooltip. An edit
// that hides what it holds (a password as dots) shows none.
class QLineEdit;

namespace platform {

void ShowWholeTextAsTip(QLineEdit* edit);

}  // namespace platform
