#include "platform/ui/control_id.h"

#include <QVariant>
#include <QWidget>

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
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->property(IdProperty).isValid() && ControlId(child) == id) return child;
    }
    return nullptr;
}

}  // namespace platform
