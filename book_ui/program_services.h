#pragma once
// What every window of the program relies on, installed once before the first one:
// message boxes, pictures, help dialogs, the password prompt, the control classes the
// templates name and the resource script. The book's windows open every other
// folder's, so this is the lowest library that knows them all.

namespace book_ui {

// False (after a box saying why) when the resource script is faulty.
bool InstallProgramServices();

}  // namespace book_ui
