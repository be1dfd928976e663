#pragma once
// Every control keeps the numeric id its template gave it; code finds controls by id.
#include <QWidget>

namespace platform {

void SetControlId(QWidget* control, int id);
// The control's id, or 0 for a widget that is no template control.
int ControlId(const QWidget* control);
// The first child control of `window` with that id, or nullptr.
QWidget* FindControl(const QWidget* window, int id);

// Says that `window` lacks the control `id` of that kind: a fault in the program's
// templates, so debug builds (and with them the tests) stop here; release builds log it.
void ReportMissingControl(const QWidget* window, int id, const char* kind);

// The control with that id as a T, for code that relies on the template holding it.
// Null only in a release build whose template lacks it (after ReportMissingControl).
template <class T = QWidget>
T* RequireControl(const QWidget* window, int id) {
    T* control = qobject_cast<T*>(FindControl(window, id));
    if (control == nullptr) ReportMissingControl(window, id, T::staticMetaObject.className());
    return control;
}

}  // namespace platform
