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

MessageResult Present(BoxOwner owner, const Message& message) {
    const MessagePresenter* presenter = ScopedMessagePresenter::Installed();
    if (presenter != nullptr && *presenter) return (*presenter)({owner, message.text, message.caption, message.icon, message.buttons});
    return SafeAnswer(message.buttons);
}

MessageResult Tell(const MessageSink& sink, const Message& message) {
    if (sink) return sink(message);
    return Present(BoxOwner::None, message);
}

}  // namespace platform
