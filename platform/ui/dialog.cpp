/*
 * Runs a template as a modal dialog: execute builds the controls once, lets setupWindow fill them,
 * announces the run and enters exec. Buttons, Esc and the close box all arrive at command, which
 * leads to okPressed or cancelPressed and from there to endDialog. The controls do not exist until
 * execute has built them, so their starting values belong in setupWindow.
 */
#include "platform/ui/dialog.h"

#include <QCloseEvent>

#include "platform/ui/show_message.h"
#include "platform/ui/control_id.h"
#include "platform/ui/control_text.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/modal_runs.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/window_builder.h"

namespace platform {

Dialog::Dialog(QWidget* owner, std::string resourceName)
    : QDialog(owner), resourceName_(std::move(resourceName)) {
    setObjectName(QString::fromStdString(resourceName_));
}

bool Dialog::build() {
    if (built_) return true;
    template_ = ProgramResources().dialog(resourceName_);
    std::string error;
    if (template_ == nullptr) {
        error = "The dialog " + resourceName_ + " is missing from the program's resources.";
    } else if (BuildWindow(*template_, this, [this](int id) { command(id); }, &error)) {
        built_ = true;
    }
    if (!built_) {
        ShowMessage(parentWidget(), error, "ERROR", MessageIcon::Stop);
        return false;
    }
    // CustomizeWindowHint switches off the default title bar hints, so only those added below are
    // asked for.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (template_->hasStyle("WS_CAPTION") || !template_->caption.empty()) flags |= Qt::WindowTitleHint;
    if (template_->hasStyle("WS_SYSMENU")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdString(template_->caption));
    setFixedSize(size());
    // The template's position is relative to the owner's client area.
    QRect place = DialogUnitsToPixels(font(), template_->x, template_->y, 0, 0);
    if (parentWidget() != nullptr) move(parentWidget()->mapToGlobal(place.topLeft()));
    else move(place.topLeft());
    return true;
}

int Dialog::execute() {
    // The bar is asked first, so a barred run neither builds controls nor shows an error box.
    if (ModalRunsBarred() || !build()) return IdCancel;
    // Runs on each execute, even when the controls are left over from an earlier run and still
    // hold their old state.
    setupWindow();
    NotifyModalStarted(this, resourceName_);
    return exec();
}

QString Dialog::controlText(int id) const { return ControlText(control(id)); }

void Dialog::setControlText(int id, const QString& text) {
    if (QWidget* c = control(id)) SetControlText(c, text);
}

bool Dialog::isChecked(int id) const { return IsControlChecked(control(id)); }

void Dialog::setChecked(int id, bool checked) {
    if (QWidget* c = control(id)) SetControlChecked(c, checked);
}

void Dialog::enableControl(int id, bool enabled) {
    if (QWidget* c = control(id)) c->setEnabled(enabled);
}

std::vector<uint16_t> Dialog::transferFromControls(const std::vector<int>& ids) const {
    std::vector<uint16_t> states;
    states.reserve(ids.size());
    for (int id : ids) states.push_back(isChecked(id) ? 1 : 0);
    return states;
}

// Only the value 1 checks a control; a 2 unchecks it. The shorter list decides how many are set: 3
// ids with 2 states set the first two.
void Dialog::transferToControls(const std::vector<int>& ids, const std::vector<uint16_t>& states) {
    for (std::size_t i = 0; i < ids.size() && i < states.size(); ++i) setChecked(ids[i], states[i] == 1);
}

// Other ids do nothing here. An override that handles its own buttons must pass IdOk and IdCancel
// on to this method, or OK, Esc and the close box stop working.
void Dialog::command(int id) {
    if (id == IdOk) okPressed();
    else if (id == IdCancel) cancelPressed();
}

void Dialog::okPressed() {
    if (canClose()) endDialog(IdOk);
}

// Unlike OK, Cancel does not ask canClose.
void Dialog::cancelPressed() { endDialog(IdCancel); }

void Dialog::endDialog(int result) { done(result); }

// QDialog calls this on Esc. The dialog then ends through done, because calling reject from
// endDialog would lead straight back here.
void Dialog::reject() { command(IdCancel); }

void Dialog::closeEvent(QCloseEvent* event) {
    // Qt must not close the window by itself; the Cancel command decides, and an override may keep
    // the dialog open.
    event->ignore();
    if (template_ != nullptr && template_->hasStyle("WS_SYSMENU")) command(IdCancel);
}

}  // namespace platform
