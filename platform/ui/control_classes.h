#pragma once
// The control classes that templates may name. The built-in classes are always there;
// a subsystem registers its own (for example "DATEEDIT") before building its windows.
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/resource_script.h"

namespace platform {

// Makes the widget for one template control, as a child of `host`. The builder sets
// its id, geometry, visibility and enabled state afterwards.
using ControlFactory = std::function<QWidget*(const ControlTemplate& control, QWidget* host)>;

// Into the program's WindowServices (platform/ui/window_services.h).
void RegisterControlClass(const std::string& name, ControlFactory factory);
// Letter case is not significant in class names.
bool IsControlClassRegistered(const std::string& name);
const ControlFactory* FindControlClass(const std::string& name);
// The built-in classes by folded name: what a WindowServices starts with.
std::map<std::string, ControlFactory> BuiltInControlClasses();

}  // namespace platform
