/*
 * Passes the start of a modal run on to the installed observer, and does nothing without one.
 */
#include "platform/ui/modal_observer.h"

namespace platform {

void NotifyModalStarted(QDialog* dialog, const std::string& resourceName) {
    ModalObserver* const* observer = ScopedModalObserver::Installed();
    if (observer != nullptr && *observer != nullptr) (*observer)->modalStarted(dialog, resourceName);
}

}  // namespace platform
