#include "platform/ui/accessible_factory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QWidget>
#include <map>

namespace platform {

namespace {

std::map<QString, AccessibleMaker>& Makers() {
    static std::map<QString, AccessibleMaker> makers;
    return makers;
}

QAccessibleInterface* MakeAccessible(const QString& key, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    const auto found = Makers().find(key);
    return found == Makers().end() ? nullptr : found->second(widget);
}

}  // namespace

void RegisterAccessible(const char* className, AccessibleMaker make) {
    if (Makers().empty()) QAccessible::installFactory(MakeAccessible);
    Makers()[QString::fromLatin1(className)] = make;
}

void RegisterFrameAccessible(const char* className) {
    RegisterAccessible(className, [](QWidget* widget) -> QAccessibleInterface* {
        return new QAccessibleWidget(widget, QAccessible::Window);
    });
}

}  // namespace platform
