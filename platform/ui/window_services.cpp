/*
 * Fills in the built-in control classes and turns messages told without a sink into boxes.
 */
#include "platform/ui/window_services.h"

namespace platform {

WindowServices::WindowServices()
    : controlClasses(BuiltInControlClasses()), toBoxes_([](const Message& message) {
          return ShowMessage(message.owner == BoxOwner::MainWindow ? MainWindow() : nullptr, message.text,
                             message.caption, message.icon, message.buttons);
      }) {}

// Popped from the back, since a vector's own destructor promises no such order.
WindowServices::~WindowServices() {
    while (!kept_.empty()) kept_.pop_back();
}

}  // namespace platform
