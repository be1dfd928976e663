#pragma once
// Message boxes as every subsystem asks for them. The logic layers call ShowMessage
// without knowing any window toolkit; the windowed layer installs the presenter that
// shows the real box (platform/ui/message_box_window.h).
#include <functional>
#include <string>

class QWidget;

namespace platform {

enum class MessageIcon { Information, Exclamation, Stop, Question };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    QWidget* owner = nullptr;  // none: the box has no owner window
    std::string text;          // "\r" (and "\n") break the line
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessagePresenter = std::function<MessageResult(const MessageRequest&)>;

// A box as the logic layers ask for it: what to say. Which window owns it, if any, is
// for the windowed layer to decide; a program without windows tells it otherwise.
struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};
// Tells the user a message and answers the button pressed.
using MessageSink = std::function<MessageResult(const Message&)>;
// Tells the message through `sink`; without one, as a box that has no owner.
MessageResult Tell(const MessageSink& sink, const Message& message);
// Shows the messages that logic asks for as boxes owned by `owner` (none: no owner).
MessageSink BoxesOwnedBy(QWidget* owner);

// Installs the function that shows boxes; returns the one it replaces.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Shows a modal box and answers the button pressed. Without a presenter (no
// windows at all) the box cannot be shown and the answer is the safe one: No or
// Cancel for a question, Ok otherwise.
MessageResult ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                          MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);

// The main window, owner of the boxes that the book's own operations show.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace platform
