/*
 * Routes a message to the given sink, else to the installed presenter, else answers it without
 * asking anyone.
 */
#include "platform/message_box.h"

#include <utility>

namespace platform {

MessageResult SafeAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo: return MessageResult::No;
        case MessageButtons::OkCancel: return MessageResult::Cancel;
        case MessageButtons::Ok: break;
    }
    return MessageResult::Ok;
}

MessageResult Present(const Message& message) {
    const MessageSink* presenter = ScopedMessagePresenter::Installed();
    // Both tests are needed: the pointer may be null, and calling an empty std::function throws.
    if (presenter != nullptr && *presenter) return (*presenter)(message);
    return SafeAnswer(message.buttons);
}

MessageResult Tell(const MessageSink& sink, const Message& message) {
    if (sink) return sink(message);
    return Present(message);
}

}  // namespace platform
