/*
 * Routes a message to whoever can show it: Tell prefers the caller's sink and otherwise goes
 * through Present to the one installed presenter. With neither, the answer is the one that changes
 * nothing.
 */
#include "platform/message_box.h"

#include <utility>

namespace platform {

namespace {
// Built on first use, so a presenter can be installed even while other static objects are being
// initialized.
MessagePresenter& Presenter() {
    static MessagePresenter presenter;
    return presenter;
}
}  // namespace

MessageResult SafeAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo: return MessageResult::No;
        case MessageButtons::OkCancel: return MessageResult::Cancel;
        case MessageButtons::Ok: break;
    }
    return MessageResult::Ok;
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    MessagePresenter previous = std::move(Presenter());
    Presenter() = std::move(presenter);
    return previous;
}

MessageResult Present(BoxOwner owner, const Message& message) {
    if (Presenter()) return Presenter()({owner, message.text, message.caption, message.icon, message.buttons});
    return SafeAnswer(message.buttons);
}

MessageResult Tell(const MessageSink& sink, const Message& message) {
    if (sink) return sink(message);
    return Present(BoxOwner::None, message);
}

}  // namespace platform
