#pragma once
// Message boxes as the windows ask for them: modal over the window that owns them, or
// over nothing. InstallMessageBoxWindows (message_box_window.h) makes them real boxes.
#include <string>

#include "platform/message_box.h"

class QWidget;

namespace platform {

// A box as a window asks for it: the message with the widget that owns the box.
struct BoxRequest {
    QWidget* owner = nullptr;  // none: the box has no owner window
    std::string text;          // "\r" (and "\n") break the line
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

using BoxPresenter = std::function<MessageResult(const BoxRequest&)>;
// Installs the function that shows boxes in the WindowServices that live. Messages
// that logic tells without a sink become boxes through it as well, owned by no window
// or by MainWindow().
void SetBoxPresenter(BoxPresenter presenter);

// Shows a modal box and answers the button pressed. Without a presenter the box
// cannot be shown and the answer is SafeAnswer.
MessageResult ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                          MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);

// Shows the messages that logic tells as boxes owned by `owner` (none: no owner).
MessageSink BoxesOwnedBy(QWidget* owner);

// The main window, owner of the boxes that the book's own operations show.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace platform
