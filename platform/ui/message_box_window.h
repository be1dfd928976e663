#pragma once
// The program's message box: caption, text with "\r" as line break, an icon and the
// buttons asked for; modal over its owner, or over nothing.
#include <QDialog>

#include "platform/message_box.h"

namespace platform {

class MessageBoxWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessageBoxWindow(const MessageRequest& request);

    const MessageRequest& request() const { return request_; }
    MessageResult result() const { return result_; }
    // Presses the button for that answer, as a click would (test driver, keys).
    void answer(MessageResult result);

protected:
    void reject() override;

private:
    MessageRequest request_;
    MessageResult result_;
};

// Installs the presenter that shows MessageBoxWindows (program start, GUI tests).
void InstallMessageBoxWindows();
// The system beep.
void Beep();

}  // namespace platform
