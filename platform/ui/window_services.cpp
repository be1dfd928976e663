#include "platform/ui/window_services.h"

namespace platform {

WindowServices::WindowServices()
    : controlClasses(BuiltInControlClasses()), toBoxes_([](const MessageRequest& request) {
          return ShowMessage(request.owner == BoxOwner::MainWindow ? MainWindow() : nullptr, request.text,
                             request.caption, request.icon, request.buttons);
      }) {}

WindowServices::~WindowServices() {
    while (!kept_.empty()) kept_.pop_back();
}

}  // namespace platform
