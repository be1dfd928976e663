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

// Whose box a message is: none, or the main window's (a sink made for one window
// shows every message it gets over that window).
enum class BoxOwner { None, MainWindow };
// A message as the logic layers tell it: what to say, and whose box it is.
struct Message {
    std::string text;  // "\r" (and "\n") break the line
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    BoxOwner owner = BoxOwner::None;
};
// Tells the user a message and answers the button pressed.
using MessageSink = std::function<MessageResult(const Message&)>;

// The answer that changes nothing: No or Cancel for a question, Ok otherwise.
MessageResult SafeAnswer(MessageButtons buttons);

// The sink of the messages told without one; the windowed layer installs boxes.
// Installs a presenter while it lives (the windowed layer's boxes, the command line's
// standard error, a test's record).
struct MessagePresenterTag;
using ScopedMessagePresenter = ScopedHook<MessagePresenterTag, MessageSink>;

// Tells the message through `sink`; without one, through the presenter.
MessageResult Tell(const MessageSink& sink, const Message& message);
// Tells the message through the presenter. Without a presenter (no windows at all) it
// cannot be told and the answer is SafeAnswer.
MessageResult Present(const Message& message);

}  // namespace platform
