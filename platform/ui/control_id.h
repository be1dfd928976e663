#pragma once
// Every control keeps the numeric id its template gave it; code finds controls by id.
class QWidget;

namespace platform {

void SetControlId(QWidget* control, int id);
// The control's id, or 0 for a widget that is no template control.
int ControlId(const QWidget* control);
// The first child control of `window` with that id, or nullptr.
QWidget* FindControl(const QWidget* window, int id);

}  // namespace platform
