#pragma once
// The GUI test driver. It watches every modal run: it records each message box as the
// window asked for it (platform::BoxRequest, the owner window included) and answers it as the test scripted; it finds each
// modal dialog by its resource name and runs the test's actions on it (typing into and
// clicking controls by id, pressing keys). Nothing in the program is bypassed: the
// real boxes and dialogs are shown and answered through their own buttons.
#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/show_message.h"
#include "platform/ui/modal_observer.h"

namespace testing_driver {

// A modal dialog as the test sees it.
class DialogHandle {
public:
    explicit DialogHandle(QDialog* dialog) : dialog_(dialog) {}
    QDialog* dialog() const { return dialog_; }
    QWidget* control(int id) const;  // fails the test when there is none
    QString text(int id) const;
    bool isEnabled(int id) const;
    bool isChecked(int id) const;
    // Focuses the control and types the text key by key.
    void type(int id, const QString& text);
    // Clicks a button with the mouse.
    void click(int id);
    // Presses a key on the control that has the focus (or the dialog).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void focus(int id);

private:
    QDialog* dialog_;
};

class TestDriver : public platform::ModalObserver {
public:
    TestDriver();
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Answers for the next boxes, in order. A box without a scripted answer is
    // answered OK when it has only OK, and fails the test otherwise.
    void answerMessages(std::initializer_list<platform::MessageResult> answers);
    // The next modal dialog must have this resource name; `actions` runs on it once it
    // is shown. A dialog that nobody expected fails the test and is cancelled.
    void onDialog(const std::string& resourceName, std::function<void(DialogHandle&)> actions);

    const std::vector<platform::BoxRequest>& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }
    bool allDialogsSeen() const { return dialogs_.empty(); }

    void modalStarted(QDialog* dialog, const std::string& resourceName) override;

private:
    struct ExpectedDialog {
        std::string name;
        std::function<void(DialogHandle&)> actions;
    };
    std::vector<platform::BoxRequest> messages_;
    std::deque<platform::MessageResult> answers_;
    std::deque<ExpectedDialog> dialogs_;
    platform::ScopedModalObserver observing_{this};
};

}  // namespace testing_driver
