#include "platform/ui/program_close.h"

#include "platform/ui/message_box_window.h"
#include "platform/ui/modal_runs.h"

namespace platform {

ProgramClose::ProgramClose() = default;

ProgramClose::~ProgramClose() {
    delete ending_.data();
    BarModalRuns(false);
    SetBoxAnswers(BoxAnswers::User);
}

ProgramClose* ProgramClose::Current() { return BoundPartIfAny<ProgramClose>(); }

void ProgramClose::request(CloseOrigin origin) {
    if (origin == CloseOrigin::Unattended && !unattended_) {
        unattended_ = true;
        SetBoxAnswers(saving_ ? BoxAnswers::NobodyKeep : BoxAnswers::Nobody);
        // A close the user began may be waiting for an answer: nobody gives it now.
        delete ending_.data();
        requested_ = true;
        endModalRuns();
        return;
    }
    if (requested_) return;
    requested_ = true;
    endModalRuns();
}

void ProgramClose::beginSave() {
    saving_ = true;
    if (unattended_) SetBoxAnswers(BoxAnswers::NobodyKeep);
}

void ProgramClose::endModalRuns() {
    // No dialog starts while the close runs; it answers Cancel at once.
    BarModalRuns(true);
    ending_ = EndModalRuns(unattended_ ? ModalEnding::Forced : ModalEnding::AsCancel, [this](bool allEnded) {
        if (!allEnded) {
            // A dialog kept its user: the program goes on.
            requested_ = false;
            BarModalRuns(false);
            return;
        }
        if (!saving_) emit readyToSave();
    });
}

}  // namespace platform
