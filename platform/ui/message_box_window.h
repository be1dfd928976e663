#pragma once
// The program's message box: caption, text with "\r" as line break, an icon and the
// buttons asked for; modal over its owner, or over nothing.
#include <QDialog>
#include <utility>
#include <vector>

#include "platform/ui/show_message.h"

namespace platform {

class MessageBoxWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessageBoxWindow(const BoxRequest& request);

    const BoxRequest& request() const { return request_; }
    MessageResult result() const { return result_; }
    // Presses the button for that answer, as a click would (test driver, keys).
    void answer(MessageResult result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    BoxRequest request_;
    MessageResult result_;
    // Each button's letter (Qt key code of the capital) and its answer.
    std::vector<std::pair<int, MessageResult>> letterAnswers_;
};

// Installs the presenter that shows MessageBoxWindows (program start, GUI tests).
void InstallMessageBoxWindows();

// Who answers the boxes. While nobody does (the program closes on a signal or at the
// end of the session) a box is not shown: its text goes to standard error and it is
// answered as Esc would answer it. NobodyKeep also keeps each box to be shown again at
// the next start: what the user must learn of that close (a failed save, a book kept
// aside).
enum class BoxAnswers { User, Nobody, NobodyKeep };
void SetBoxAnswers(BoxAnswers answers);
// Shows the boxes kept at the last close that nobody attended, then forgets them.
void ShowKeptBoxes();
// The system beep.
void Beep();

}  // namespace platform
