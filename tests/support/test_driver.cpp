/*
 * Scripts and checks the modal windows a test causes to open. Expectations are queued beforehand;
 * modalStarted then takes each modal as it starts, records and answers it if it is a message box,
 * and otherwise matches its resource name against the front of the dialog queue. Answers and
 * actions are posted as zero-delay timers, so they run from the event loop after modalStarted has
 * returned. Actions reach the controls through a DialogHandle, which sends Qt key and mouse
 * events.
 */
#include "tests/support/test_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/control_id.h"
#include "platform/ui/control_text.h"
#include "platform/ui/message_box_window.h"

namespace testing_driver {

using platform::MessageButtons;
using platform::MessageResult;

QWidget* DialogHandle::control(int id) const {
    QWidget* widget = platform::FindControl(dialog_, id);
    EXPECT_NE(widget, nullptr) << "no control " << id << " in " << dialog_->objectName().toStdString();
    return widget;
}

QString DialogHandle::text(int id) const { return platform::ControlText(control(id)); }

// A missing control reads as disabled, on top of the failure control() reports.
bool DialogHandle::isEnabled(int id) const {
    QWidget* widget = control(id);
    return widget != nullptr && widget->isEnabled();
}

bool DialogHandle::isChecked(int id) const { return platform::IsControlChecked(control(id)); }

void DialogHandle::focus(int id) {
    if (QWidget* widget = control(id)) {
        widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
}

void DialogHandle::type(int id, const QString& text) {
    QWidget* widget = control(id);
    if (widget == nullptr) return;
    focus(id);
    QWidget* target = widget->focusProxy() != nullptr ? widget->focusProxy() : widget;
    // The widget that really holds the focus wins; the proxy or the control itself gets the keys
    // only when the application has no focus widget.
    if (QApplication::focusWidget() != nullptr) target = QApplication::focusWidget();
    QTest::keyClicks(target, text);
}

void DialogHandle::click(int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(id))) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    } else {
        ADD_FAILURE() << "control " << id << " is not a button";
    }
}

void DialogHandle::press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // Focus may be absent or in another window; the key must still go to this dialog.
    if (target == nullptr || target->window() != dialog_) target = dialog_;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

TestDriver::TestDriver() {
    platform::InstallMessageBoxWindows();
}

TestDriver::~TestDriver() {
    EXPECT_TRUE(dialogs_.empty()) << dialogs_.size() << " expected dialog(s) never opened, first "
                                  << (dialogs_.empty() ? "" : dialogs_.front().name);
}

// Appends, so answers from earlier calls that are still unused come first.
void TestDriver::answerMessages(std::initializer_list<MessageResult> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void TestDriver::onDialog(const std::string& resourceName, std::function<void(DialogHandle&)> actions) {
    dialogs_.push_back({resourceName, std::move(actions)});
}

void TestDriver::modalStarted(QDialog* dialog, const std::string& resourceName) {
    if (auto* box = qobject_cast<platform::MessageBoxWindow*>(dialog)) {
        const platform::BoxRequest& request = box->request();
        messages_.push_back(request);
        MessageResult answer = MessageResult::Ok;
        if (!answers_.empty()) {
            // A box with only OK uses up a scripted answer too: for a notice followed by a Yes/No
            // question, script Ok, then Yes.
            answer = answers_.front();
            answers_.pop_front();
        } else if (request.buttons != MessageButtons::Ok) {
            ADD_FAILURE() << "unanswered question: " << request.text;
            answer = request.buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Cancel;
        }
        // With the box as context object, Qt drops the call if the box is destroyed first.
        QTimer::singleShot(0, box, [box, answer] { box->answer(answer); });
        return;
    }
    if (dialogs_.empty() || dialogs_.front().name != resourceName) {
        ADD_FAILURE() << "unexpected dialog " << resourceName
                      << (dialogs_.empty() ? std::string() : ", expected " + dialogs_.front().name);
        QTimer::singleShot(0, dialog, [dialog] { dialog->done(2); });
        return;
    }
    // The entry leaves the queue before its actions run, so a dialog they open is matched against
    // the next one: with A and B queued, A's actions may open B.
    auto actions = std::move(dialogs_.front().actions);
    dialogs_.pop_front();
    QTimer::singleShot(0, dialog, [dialog, actions] {
        DialogHandle handle(dialog);
        actions(handle);
    });
}

}  // namespace testing_driver
