/*
 * Routes message boxes through one replaceable function. ShowMessage packs its arguments into a
 * BoxRequest and hands it to the installed presenter; messages from logic reach the same place
 * through the bridge set up in SetBoxPresenter or through a BoxesOwnedBy sink.
 */
#include "platform/ui/show_message.h"

#include <utility>

namespace platform {

namespace {
BoxPresenter& Presenter() {
    static BoxPresenter presenter;
    return presenter;
}
QWidget*& MainWindowSlot() {
    static QWidget* window = nullptr;
    return window;
}
}  // namespace

BoxPresenter SetBoxPresenter(BoxPresenter presenter) {
    BoxPresenter previous = std::move(Presenter());
    Presenter() = std::move(presenter);
    // The bridge looks up the presenter and the main window at each message, so later changes to
    // either take effect.
    SetMessagePresenter([](const MessageRequest& request) {
        return ShowMessage(request.owner == BoxOwner::MainWindow ? MainWindow() : nullptr, request.text,
                           request.caption, request.icon, request.buttons);
    });
    return previous;
}

MessageResult ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                          MessageIcon icon, MessageButtons buttons) {
    BoxRequest request{owner, text, caption, icon, buttons};
    if (Presenter()) return Presenter()(request);
    return SafeAnswer(buttons);
}

MessageSink BoxesOwnedBy(QWidget* owner) {
    // The sink holds the bare pointer, so the owner must outlive its use.
    return [owner](const Message& message) {
        return ShowMessage(owner, message.text, message.caption, message.icon, message.buttons);
    };
}

void SetMainWindow(QWidget* window) { MainWindowSlot() = window; }
QWidget* MainWindow() { return MainWindowSlot(); }

}  // namespace platform
