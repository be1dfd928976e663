/*
 * Presents the progress bar to assistive technology as a named control whose value can be read as
 * a number or as text such as "40%", taken from the widget at each query.
 */
#include "installer/ui/progress_bar_accessible.h"

#include "installer/ui/progress_bar.h"
#include "platform/ui/accessible_factory.h"

namespace installer {

ProgressBarAccessible::ProgressBarAccessible(ProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar, QStringLiteral("Installation Progress")) {}

void* ProgressBarAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The cast selects the value interface's own base subobject; a plain `this` turned into void*
    // could point elsewhere.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString ProgressBarAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return QString::number(static_cast<const ProgressBar*>(widget())->value()) + "%";
    return QAccessibleWidget::text(t);
}

QVariant ProgressBarAccessible::currentValue() const { return static_cast<const ProgressBar*>(widget())->value(); }

// Must run before a bar is first queried; the factory is keyed by class name.
void RegisterProgressBarAccessible() {
    platform::RegisterAccessible(ProgressBar::staticMetaObject.className(), [](QWidget* widget) -> QAccessibleInterface* {
        return new ProgressBarAccessible(static_cast<ProgressBar*>(widget));
    });
}

}  // namespace installer
