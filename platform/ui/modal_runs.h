#pragma once
// Ends the modal runs of the program, innermost first, as Esc would end each: a pop-up
// menu closes, a Dialog gets its close command (Cancel unless it says otherwise), any
// other dialog is rejected. One run is ended per pass of the event loop, so each loop
// has returned before the one around it is ended, and no window ever goes while a loop
// of its own still runs. The close path uses it; so does anything else that must clear
// the screen of modals.
#include <QObject>
#include <functional>
#include <string>

class QDialog;

namespace platform {

enum class ModalEnding {
    // A dialog that stays open after its command (its user kept it) stops the ending.
    AsCancel,
    // A dialog that stays open is ended anyway: nobody is there to answer it.
    Forced,
};

// Starts ending every modal run; `done` is called with true once none runs any more,
// or with false when a dialog kept its user (AsCancel only). The object answered does
// the work and deletes itself after `done`; deleting it earlier stops the ending.
QObject* EndModalRuns(ModalEnding how, std::function<void(bool allEnded)> done);

// While barred (the program closes), Dialog::execute and RunModal show nothing and
// answer Cancel.
void BarModalRuns(bool barred);
bool ModalRunsBarred();

// Runs a dialog that is no Dialog (a file or font dialog), told to the modal observer
// under `name`; QDialog::Rejected at once while modal runs are barred.
int RunModal(QDialog& dialog, const std::string& name);

}  // namespace platform
