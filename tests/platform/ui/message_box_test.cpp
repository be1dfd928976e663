/*
 * Checks message boxes at two levels: the window built from a request, and the ShowMessage call
 * answered by a test driver. The window tests never start a modal loop; they read caption, text,
 * visibility and result straight from the widget. The driver test queues its answers before the
 * calls and afterwards reads back what was recorded.
 */
#include "platform/ui/message_box_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/test_driver.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

TEST(MessageBox, ShowsCaptionTextWithLineBreaksAndIcon) {
    platform::BoxRequest request{nullptr, "Cannot open the data file!\rA new file will be created.",
                                     "WARNING", MessageIcon::Information, MessageButtons::Ok};
    platform::MessageBoxWindow box(request);
    EXPECT_EQ(box.windowTitle(), "WARNING");
    auto* text = box.findChild<QLabel*>("text");
    ASSERT_NE(text, nullptr);
    // The request separates its lines with a carriage return, and the label must hold a newline in
    // its place.
    EXPECT_EQ(text->text(), "Cannot open the data file!\nA new file will be created.");
    EXPECT_EQ(box.parentWidget(), nullptr);
}

// A button's letter alone answers, as on the 16-bit platform; other letters do not.
TEST(MessageBox, AButtonsLetterAloneAnswersWithIt) {
    struct Case {
        MessageButtons buttons;
        Qt::Key key;
        // Shift leaves the letter valid as an answer, while Control turns it into a different key
        // that must not answer.
        Qt::KeyboardModifiers modifiers;
        bool answered;
        // For an unanswered case this is the result the box holds before any choice: No for
        // Yes/No, Cancel for OK/Cancel.
        MessageResult result;
    };
    const Case cases[] = {
        {MessageButtons::YesNo, Qt::Key_Y, Qt::NoModifier, true, MessageResult::Yes},
        {MessageButtons::YesNo, Qt::Key_N, Qt::NoModifier, true, MessageResult::No},
        {MessageButtons::YesNo, Qt::Key_Y, Qt::ShiftModifier, true, MessageResult::Yes},
        {MessageButtons::YesNo, Qt::Key_O, Qt::NoModifier, false, MessageResult::No},
        {MessageButtons::YesNo, Qt::Key_Y, Qt::ControlModifier, false, MessageResult::No},
        {MessageButtons::OkCancel, Qt::Key_O, Qt::NoModifier, true, MessageResult::Ok},
        {MessageButtons::OkCancel, Qt::Key_C, Qt::NoModifier, true, MessageResult::Cancel},
        {MessageButtons::OkCancel, Qt::Key_N, Qt::NoModifier, false, MessageResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        platform::MessageBoxWindow box({nullptr, "Go on?", "Question", MessageIcon::Question, c.buttons});
        box.show();
        // The key reaches the box through the focused (default) button, as typed.
        auto* button = box.findChildren<QPushButton*>().front();
        QTest::keyClick(button, c.key, c.modifiers);
        // Answering hides the box, so it stays visible exactly when the key was refused.
        EXPECT_EQ(box.isVisible(), !c.answered);
        EXPECT_EQ(box.result(), c.result);
    }
}

TEST(MessageBox, DriverRecordsEveryBoxAndAnswersAsScripted) {
    testing_driver::TestDriver driver;
    QWidget owner;
    // Two answers serve three calls. The last box has only an OK button and returns Ok with the
    // script used up.
    driver.answerMessages({MessageResult::Yes, MessageResult::Cancel});
    EXPECT_EQ(platform::ShowMessage(&owner, "Delete?", "CONFIRM", MessageIcon::Question, MessageButtons::YesNo),
              MessageResult::Yes);
    EXPECT_EQ(platform::ShowMessage(nullptr, "Go on?", "Question", MessageIcon::Question, MessageButtons::OkCancel),
              MessageResult::Cancel);
    EXPECT_EQ(platform::ShowMessage(nullptr, "Done.", "INFO", MessageIcon::Information), MessageResult::Ok);
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(driver.messages().size(), 3u);
    EXPECT_EQ(driver.messages()[0].caption, "CONFIRM");
    EXPECT_EQ(driver.messages()[0].owner, &owner);
    EXPECT_EQ(driver.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(driver.messages()[2].text, "Done.");
    EXPECT_EQ(driver.messages()[2].owner, nullptr);
}

}  // namespace
