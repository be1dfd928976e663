/*
 * Answers Qt's requests for accessible interfaces from a table of makers kept in the window
 * services, keyed by class name. Registration fills the table, and MakeAccessible looks the key up
 * at each request, giving null when no services are bound or no maker fits.
 */
#include "platform/ui/accessible_factory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

#include "platform/ui/window_services.h"

namespace platform {

namespace {

// Qt calls it without a context: it finds the makers in the services that live.
QAccessibleInterface* MakeAccessible(const QString& key, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const WindowServices* services = BoundPartIfAny<WindowServices>();
    if (widget == nullptr || services == nullptr) return nullptr;
    const auto found = services->accessibleMakers.find(key);
    return found == services->accessibleMakers.end() ? nullptr : found->second(widget);
}

}  // namespace

void RegisterAccessible(const char* className, AccessibleMaker make) {
    std::map<QString, AccessibleMaker>& makers = Services().accessibleMakers;
    // Must run before the entry below is stored, since an empty table is what marks the first
    // registration.
    if (makers.empty()) QAccessible::installFactory(MakeAccessible);
    makers[QString::fromLatin1(className)] = make;
}

void RegisterFrameAccessible(const char* className) {
    RegisterAccessible(className, [](QWidget* widget) -> QAccessibleInterface* {
        return new QAccessibleWidget(widget, QAccessible::Window);
    });
}

}  // namespace platform
