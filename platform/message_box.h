#pragma once
// Messages as the logic layers tell them, without knowing any window toolkit: what to
// say, and a sink that tells it. The windowed layer shows them as boxes
// (platform/ui/show_message.h); a program without windows tells them otherwise.
#include <functional>
#include <string>

#include "platform/state_binding.h"

namespace platform {

enum class MessageIcon { Information, Exclamation, Stop, Question };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

// A box as the logic layers ask for it: what to say. Which window owns it, if any, is
// for the windowed layer to decide.
struct Message {
    std::string text;  // "\r" (and "\n") break the line
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};
// Tells the user a message and answers the button pressed.
using MessageSink = std::function<MessageResult(const Message&)>;

// Whose box a message told without a sink is: none, or the main window's.
enum class BoxOwner { None, MainWindow };
struct MessageRequest {
    BoxOwner owner = BoxOwner::None;
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};
// The answer that changes nothing: No or Cancel for a question, Ok otherwise.
MessageResult SafeAnswer(MessageButtons buttons);

// Tells the messages that come without a sink; the windowed layer installs boxes.
using MessagePresenter = std::function<MessageResult(const MessageRequest&)>;
// Installs a presenter while it lives (the windowed layer's boxes, the command line's
// standard error, a test's record).
struct MessagePresenterTag;
using ScopedMessagePresenter = ScopedHook<MessagePresenterTag, MessagePresenter>;

// Tells the message through `sink`; without one, through the presenter as a box with
// no owner.
MessageResult Tell(const MessageSink& sink, const Message& message);
// Tells the message through the presenter as a box that `owner` owns. Without a
// presenter (no windows at all) it cannot be told and the answer is SafeAnswer.
MessageResult Present(BoxOwner owner, const Message& message);

}  // namespace platform
