#include "platform/message_box.h"

namespace platform {

namespace {
MessagePresenter& Presenter() {
    static MessagePresenter presenter;
    return presenter;
}
QWidget*& MainWindowSlot() {
    static QWidget* window = nullptr;
    return window;
}
}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    MessagePresenter previous = std::move(Presenter());
    Presenter() = std::move(presenter);
    return previous;
}

MessageResult ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                          MessageIcon icon, MessageButtons buttons) {
    MessageRequest request{owner, text, caption, icon, buttons};
    if (Presenter()) return Presenter()(request);
    switch (buttons) {
        case MessageButtons::YesNo: return MessageResult::No;
        case MessageButtons::OkCancel: return MessageResult::Cancel;
        case MessageButtons::Ok: break;
    }
    return MessageResult::Ok;
}

MessageResult Tell(const MessageSink& sink, const Message& message) {
    if (sink) return sink(message);
    return ShowMessage(nullptr, message.text, message.caption, message.icon, message.buttons);
}

MessageSink BoxesOwnedBy(QWidget* owner) {
    return [owner](const Message& message) {
        return ShowMessage(owner, message.text, message.caption, message.icon, message.buttons);
    };
}

void SetMainWindow(QWidget* window) { MainWindowSlot() = window; }
QWidget* MainWindow() { return MainWindowSlot(); }

}  // namespace platform
