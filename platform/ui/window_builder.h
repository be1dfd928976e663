#pragma once
// Builds the controls of a dialog template into a window: each control by its class,
// with its id, its geometry converted from dialog units of the template's font, its
// visibility and enabled state. Button clicks become commands by control id.
#include <QWidget>
#include <functional>
#include <string>

#include "platform/resource_script.h"

namespace platform {

using CommandHandler = std::function<void(int id)>;

// Sets the window's font and size from the template and makes its controls.
// False (with the reason) when a control's class is not registered.
bool BuildWindow(const DialogTemplate& dialog, QWidget* window, const CommandHandler& onCommand,
                 std::string* error);

}  // namespace platform
