/*
 * Ends open pop-ups and modal windows one step at a time from zero-delay timers, and runs plain
 * dialogs unless runs are barred. Each step looks up the active pop-up or modal window afresh,
 * asks it to close and schedules the next step, so that a nested exec() can return in between. The
 * callback comes when nothing modal is left, or when a dialog stays open under AsCancel.
 */
#include "platform/ui/modal_runs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/window_services.h"

namespace platform {

namespace {

class ModalRunEnder : public QObject {
public:
    // Owned by the application, so that an ending cut short by the program's end goes too.
    ModalRunEnder(ModalEnding how, std::function<void(bool)> done)
        : QObject(QCoreApplication::instance()), how_(how), done_(std::move(done)) {
        next();
    }

private:
    // This object is the timer's context, so deleting it drops the pending step.
    void next() { QTimer::singleShot(0, this, [this] { step(); }); }

    void step() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            next();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            finish(true);
            return;
        }
        if (modal == asked_) {
            // Still open after its command: it asked its user, who kept it.
            if (how_ == ModalEnding::AsCancel) {
                finish(false);
                return;
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(qobject_cast<Dialog*>(modal) != nullptr ? IdCancel : QDialog::Rejected);
            } else {
                modal->hide();
            }
            // Forgotten, so that the same window, should it turn up again, is first asked by its
            // command.
            asked_ = nullptr;
            next();
            return;
        }
        asked_ = modal;
        if (auto* dialog = qobject_cast<Dialog*>(modal)) dialog->closeCommand();
        else if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
        else modal->close();
        next();
    }

    void finish(bool allEnded) {
        // Moved to a local first, so the function being called survives even if it deletes this
        // object.
        auto done = std::move(done_);
        deleteLater();
        if (done) done(allEnded);
    }

    ModalEnding how_;
    std::function<void(bool)> done_;
    // The window asked in the step before; it goes null when that window is deleted.
    QPointer<QWidget> asked_;
};

}  // namespace

QObject* EndModalRuns(ModalEnding how, std::function<void(bool allEnded)> done) {
    return new ModalRunEnder(how, std::move(done));
}

void BarModalRuns(bool barred) { Services().modalRunsBarred = barred; }

bool ModalRunsBarred() { return Services().modalRunsBarred; }

int RunModal(QDialog& dialog, const std::string& name) {
    if (ModalRunsBarred()) return QDialog::Rejected;
    NotifyModalStarted(&dialog, name);
    return dialog.exec();
}

}  // namespace platform
