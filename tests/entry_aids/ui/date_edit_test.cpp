#include "entry_aids/ui/date_edit.h"

#include <QTest>

#include "platform/ui/help_reference.h"
#include "platform/ui/window_services.h"
#include "tests/entry_aids/ui/field_dialog.h"

namespace entry_aids_test {
namespace {

using platform::MessageIcon;

constexpr const char* PictureMessage = "Input does not conform to picture:\n    ##/##/##";

// Types a script into the focused date field: "<" is Backspace, "^" is Home, any other
// character is typed as itself.
void TypeScript(QWidget* edit, const std::string& script) {
    for (char c : script) {
        if (c == '<') QTest::keyClick(edit, Qt::Key_Backspace);
        else if (c == '^') QTest::keyClick(edit, Qt::Key_Home);
        else QTest::keyClicks(edit, QString(QChar(c)));
    }
}

TEST_F(FieldDialogTest, DateClassIsRegisteredWithItsLimitAndHelp) {
    ASSERT_NE(date(LeftDate), nullptr);
    ASSERT_NE(date(RightDate), nullptr);  // the class name in any letter case
    EXPECT_EQ(date()->maxLength(), 8);
    EXPECT_EQ(platform::HelpReferenceOf(date()), "204");
    EXPECT_EQ(entry_aids::FieldEdit::Of(date()), date()->fieldEdit());
}

struct TypingCase {
    const char* script;
    const char* shown;
};

class DateTyping : public FieldDialogTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(DateTyping, FollowsThePictureAtTheEnd) {
    focus(LeftDate);
    TypeScript(date(), GetParam().script);
    EXPECT_EQ(date()->text().toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DateTyping,
    ::testing::Values(TypingCase{"311295", "31/12/95"},   // the slashes come by themselves
                      TypingCase{"3", "3"}, TypingCase{"31", "31/"},
                      TypingCase{"31a", "31/"},           // a letter is refused
                      TypingCase{"a", ""}, TypingCase{"3/", "3"},  // a slash where a digit belongs
                      TypingCase{"31/", "31/"},           // the slash is there already: refused
                      TypingCase{"31</", "31/"},          // a slash typed where one belongs
                      TypingCase{"31<1", "31/1"},         // a left-out slash is put in
                      TypingCase{"3112951", "31/12/95"},  // nothing beyond the picture
                      TypingCase{"311295<<", "31/12/"},   // Backspace always works
                      TypingCase{"3112^x", "x31/12/"}));  // inside the text: taken as typed

TEST_F(FieldDialogTest, TypedDateIsStoredInStoredForm) {
    core::CurrentOptions().DateFormat = 2;
    handle().type(LeftDate, "311295");
    EXPECT_EQ(date()->text(), "31/12/95");
    EXPECT_EQ(date()->storedDate(), "95/12/31");

    core::CurrentOptions().DateFormat = 1;
    date()->SetStoredDate("95/12/31");
    EXPECT_EQ(date()->text(), "12/31/95");
    date()->SetStoredDate("");
    EXPECT_EQ(date()->storedDate(), "");
    // A damaged stored text (longer than the field) shows whole and passes the check
    // until the user changes it; the next date brings the field's own limit back.
    date()->SetStoredDate("95/12/31 and more");
    EXPECT_EQ(date()->text(), "95/12/31 and more");
    EXPECT_TRUE(date()->validate());
    date()->setText("95/12/31 and mor");
    EXPECT_FALSE(date()->validate());
    date()->SetStoredDate("95/12/31");
    EXPECT_EQ(date()->maxLength(), 8);
}

TEST_F(FieldDialogTest, LeavingAnIncompleteDateShowsThePictureMessageOnce) {
    handle().type(LeftDate, "311");
    focus(Destination);
    ASSERT_EQ(driver_.messages().size(), 1u);
    const auto& message = driver_.messages()[0];
    EXPECT_EQ(message.text, PictureMessage);
    EXPECT_EQ(message.caption, "Validator");
    EXPECT_EQ(message.icon, MessageIcon::Exclamation);
    EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(message.owner, &dialog_);
    EXPECT_EQ(QApplication::focusWidget(), date());
    EXPECT_EQ(date()->text(), "31/1");
}

TEST_F(FieldDialogTest, LeavingAnEmptyOrCompleteDateIsAccepted) {
    focus(LeftDate);
    focus(Destination);
    handle().type(LeftDate, "311295");
    focus(Notes);
    EXPECT_TRUE(driver_.messages().empty());
    EXPECT_EQ(QApplication::focusWidget(), notes());
}

TEST_F(FieldDialogTest, FocusToOkOrCancelDoesNotCheck) {
    for (int button : {platform::IdOk, platform::IdCancel}) {
        date()->clear();
        handle().type(LeftDate, "31");
        focus(button);
        EXPECT_TRUE(driver_.messages().empty()) << button;
        EXPECT_EQ(QApplication::focusWidget(), control(button));
    }
}

TEST_F(FieldDialogTest, OkChecksThroughValidate) {
    handle().type(LeftDate, "31");
    focus(platform::IdOk);
    EXPECT_FALSE(date()->validate());
    settle();
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, PictureMessage);
    EXPECT_EQ(QApplication::focusWidget(), date());

    driver_.clearMessages();
    date()->setText("");
    EXPECT_TRUE(date()->validate());
    date()->setText("31/12/95");
    EXPECT_TRUE(date()->validate());
    date()->setText("31/12/9x");
    EXPECT_FALSE(date()->validate());
    EXPECT_EQ(driver_.messages().size(), 1u);
}

TEST_F(FieldDialogTest, TabChecksAndStaysOnABadDate) {
    handle().type(LeftDate, "31");
    QTest::keyClick(date(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, PictureMessage);

    driver_.clearMessages();
    // The focus came back with the caret at the start.
    EXPECT_EQ(QApplication::focusWidget(), date());
    EXPECT_EQ(date()->cursorPosition(), 0);
    QTest::keyClick(date(), Qt::Key_End);
    TypeScript(date(), "1295");
    QTest::keyClick(date(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(driver_.messages().empty());
    EXPECT_EQ(QApplication::focusWidget(), date(RightDate));
}

TEST_F(FieldDialogTest, TwoBadDatesDoNotHandTheFocusToAndFro) {
    // Texts from a damaged book, never typed.
    date(LeftDate)->setText("12");
    date(RightDate)->setText("34");
    focus(LeftDate);
    focus(RightDate);
    for (int i = 0; i < 5; ++i) settle();
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), date(LeftDate));
}

TEST_F(FieldDialogTest, TwoBadDatesDoNotLoopWhileTheDialogStaysActive) {
    // A box that leaves the dialog active: giving the focus back takes it from the
    // other field at once.
    int boxes = 0;
    platform::ScopedService<platform::BoxPresenter> counted(&platform::WindowServices::boxPresenter,
                                                           [&](const platform::BoxRequest&) {
                                                               ++boxes;
                                                               return platform::MessageResult::Ok;
                                                           });
    date(LeftDate)->setText("12");
    date(RightDate)->setText("34");
    focus(LeftDate);
    focus(RightDate);
    for (int i = 0; i < 5; ++i) settle();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(QApplication::focusWidget(), date(LeftDate));
}

TEST_F(FieldDialogTest, FocusLossIsReportedBeforeTheCheck) {
    std::vector<std::size_t> messagesAtReport;
    QObject listener;  // goes before the vector does
    QObject::connect(date()->fieldEdit(), &entry_aids::FieldEdit::focusLost, &listener, [&](int id) {
        EXPECT_EQ(id, LeftDate);
        messagesAtReport.push_back(driver_.messages().size());
    });
    handle().type(LeftDate, "3");
    focus(Destination);
    ASSERT_FALSE(messagesAtReport.empty());
    EXPECT_EQ(messagesAtReport[0], 0u);
    EXPECT_EQ(driver_.messages().size(), 1u);
}

}  // namespace
}  // namespace entry_aids_test
