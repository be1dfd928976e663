#pragma once
// Tells an observer (the test driver) each time a modal dialog or message box starts
// its modal run. The program itself installs none.
#include <string>

#include "platform/state_binding.h"

class QDialog;

namespace platform {

class ModalObserver {
public:
    virtual void modalStarted(QDialog* dialog, const std::string& resourceName) = 0;

protected:
    ~ModalObserver() = default;
};

// Observes the modal runs while it lives.
struct ModalObserverTag;
using ScopedModalObserver = ScopedHook<ModalObserverTag, ModalObserver*>;
void NotifyModalStarted(QDialog* dialog, const std::string& resourceName);

}  // namespace platform
