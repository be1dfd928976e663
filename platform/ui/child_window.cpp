/*
 * Builds the controls of a modeless window from its named template and routes their commands to
 * the virtual command method. The constructor only records the name, so create must have returned
 * true before any control is looked up by id. On success create calls setupWindow, the place for a
 * subclass to fill its controls.
 */
#include "platform/ui/child_window.h"

#include "platform/ui/show_message.h"
#include "platform/ui/control_id.h"
#include "platform/ui/control_text.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/window_builder.h"

namespace platform {

ChildWindow::ChildWindow(QWidget* parent, std::string resourceName)
    : QWidget(parent), resourceName_(std::move(resourceName)) {
    // ReportMissingControl prints this object name when an id is not found.
    setObjectName(QString::fromStdString(resourceName_));
}

bool ChildWindow::create() {
    const DialogTemplate* dialog = ProgramResources().dialog(resourceName_);
    std::string error;
    if (dialog == nullptr) {
        error = "The window " + resourceName_ + " is missing from the program's resources.";
    } else if (BuildWindow(*dialog, this, [this](int id) { command(id); }, &error)) {
        setupWindow();
        return true;
    }
    ShowMessage(nullptr, error, "ERROR", MessageIcon::Stop);
    return false;
}

QString ChildWindow::controlText(int id) const { return ControlText(control(id)); }

void ChildWindow::setControlText(int id, const QString& text) {
    if (QWidget* c = control(id)) SetControlText(c, text);
}

void ChildWindow::enableControl(int id, bool enabled) {
    if (QWidget* c = control(id)) c->setEnabled(enabled);
}

}  // namespace platform
