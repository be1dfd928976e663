#pragma once
// The one close path of the program. A close request first ends every modal run,
// innermost first (platform/ui/modal_runs.h), then says the program may save and end.
// A close from the user (E&xit, the close box, Alt+F4) ends the runs as Esc would and
// stops when a dialog keeps its user; one that nobody attends (a signal, the session's
// end) ends them whatever they answer and shows no box until the program is gone.
#include <QObject>
#include <QPointer>

#include "platform/state_binding.h"

namespace platform {

enum class CloseOrigin { User, Unattended };

class ProgramClose : public QObject {
    Q_OBJECT
public:
    ProgramClose();
    ~ProgramClose() override;

    // The program's close path while it runs, or null.
    static ProgramClose* Current();

    void request(CloseOrigin origin);
    bool requested() const { return requested_; }
    bool unattended() const { return unattended_; }
    // The save begins: what the boxes of an unattended close say is kept for the
    // next start.
    void beginSave();

signals:
    // No modal runs any more: the program saves and ends.
    void readyToSave();

private:
    void endModalRuns();

    bool requested_ = false;
    bool unattended_ = false;
    bool saving_ = false;
    QPointer<QObject> ending_;
    // Current() while it lives; a nested one (a test's) gives the outer one back.
    PartBinding<ProgramClose> binding_{*this};
};

}  // namespace platform
