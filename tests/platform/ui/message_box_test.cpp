#include "platform/ui/message_box_window.h"

#include <QLabel>
#include <gtest/gtest.h>

#include "tests/support/test_driver.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

TEST(MessageBox, ShowsCaptionTextWithLineBreaksAndIcon) {
    platform::MessageRequest request{nullptr, "Cannot open the data file!\rA new file will be created.",
                                     "WARNING", MessageIcon::Information, MessageButtons::Ok};
    platform::MessageBoxWindow box(request);
    EXPECT_EQ(box.windowTitle(), "WARNING");
    auto* text = box.findChild<QLabel*>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Cannot open the data file!\nA new file will be created.");
    EXPECT_EQ(box.parentWidget(), nullptr);
}

TEST(MessageBox, DriverRecordsEveryBoxAndAnswersAsScripted) {
    testing_driver::TestDriver driver;
    QWidget owner;
    driver.answerMessages({MessageResult::Yes, MessageResult::Cancel});
    EXPECT_EQ(platform::ShowMessage(&owner, "Delete?", "CONFIRM", MessageIcon::Question, MessageButtons::YesNo),
              MessageResult::Yes);
    EXPECT_EQ(platform::ShowMessage(nullptr, "Go on?", "Question", MessageIcon::Question, MessageButtons::OkCancel),
              MessageResult::Cancel);
    EXPECT_EQ(platform::ShowMessage(nullptr, "Done.", "INFO", MessageIcon::Information), MessageResult::Ok);
    ASSERT_EQ(driver.messages().size(), 3u);
    EXPECT_EQ(driver.messages()[0].caption, "CONFIRM");
    EXPECT_EQ(driver.messages()[0].owner, &owner);
    EXPECT_EQ(driver.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(driver.messages()[2].text, "Done.");
    EXPECT_EQ(driver.messages()[2].owner, nullptr);
}

}  // namespace
