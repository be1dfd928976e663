/*
 * Keeps one observer pointer, null until set, and passes modal starts to it; the observer is not
 * owned here.
 */
#include "platform/ui/modal_observer.h"

namespace platform {

namespace {
ModalObserver*& Observer() {
    static ModalObserver* observer = nullptr;
    return observer;
}
}  // namespace

void SetModalObserver(ModalObserver* observer) { Observer() = observer; }

void NotifyModalStarted(QDialog* dialog, const std::string& resourceName) {
    if (Observer() != nullptr) Observer()->modalStarted(dialog, resourceName);
}

}  // namespace platform
