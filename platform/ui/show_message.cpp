/*
 * Turns requests for a message into calls of the installed presenter, with a fixed answer when
 * there is none, and keeps presenter and main window in Services().
 */
#include "platform/ui/show_message.h"

#include <utility>

#include "platform/ui/window_services.h"

namespace platform {

void SetBoxPresenter(BoxPresenter presenter) { Services().boxPresenter = std::move(presenter); }

MessageResult ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                          MessageIcon icon, MessageButtons buttons) {
    BoxRequest request{owner, text, caption, icon, buttons};
    const BoxPresenter& presenter = Services().boxPresenter;
    if (presenter) return presenter(request);
    return SafeAnswer(buttons);
}

MessageSink BoxesOwnedBy(QWidget* owner) {
    // The sink holds a plain pointer, so the owner must still exist whenever the sink is called.
    return [owner](const Message& message) {
        return ShowMessage(owner, message.text, message.caption, message.icon, message.buttons);
    };
}

void SetMainWindow(QWidget* window) { Services().mainWindow = window; }
QWidget* MainWindow() { return Services().mainWindow; }

}  // namespace platform
