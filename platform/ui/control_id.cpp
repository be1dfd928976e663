/*
 * Keeps a control's template id in a dynamic property of the widget and finds controls by
 * searching a window's children for it.
 */
#include "platform/ui/control_id.h"

#include <QVariant>
#include <QtGlobal>

namespace platform {

namespace {
constexpr const char* IdProperty = "kivrolenControlId";
}

void SetControlId(QWidget* control, int id) { control->setProperty(IdProperty, id); }

int ControlId(const QWidget* control) {
    QVariant id = control->property(IdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* FindControl(const QWidget* window, int id) {
    if (window == nullptr) return nullptr;
    // Direct children only, so the inner widgets of a compound control and the controls of a
    // nested window are not searched.
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // ControlId answers 0 for a widget without the property, so a search for id 0 needs this
        // test to pass over such widgets.
        if (child->property(IdProperty).isValid() && ControlId(child) == id) return child;
    }
    return nullptr;
}

void ReportMissingControl(const QWidget* window, int id, const char* kind) {
    const QByteArray name = window != nullptr ? window->objectName().toUtf8() : QByteArray("no window");
#ifdef QT_NO_DEBUG
    qWarning("%s has no %s with id %d", name.constData(), kind, id);
#else
    qFatal("%s has no %s with id %d", name.constData(), kind, id);
#endif
}

}  // namespace platform
