/*
 * Drives the password generator dialog as a user would and checks both its controls and the line
 * edit it was opened for. Run registers a test's actions, opens the dialog for field_ and returns
 * once the actions have closed it, so the effect on field_ is examined afterwards. The passwords
 * differ from run to run, so tests check count, length, character set and order, or compare one
 * control with another. Work that the dialog posts, such as a range complaint and the return of
 * the focus, is let through with Settle before it is examined.
 */
#include "entry_aids/ui/generate_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "entry_aids/password_generator.h"
#include "platform/ui/list_order.h"
#include "tests/support/test_driver.h"

namespace {

using namespace entry_aids;
using platform::IdCancel;
using platform::IdOk;
using testing_driver::DialogHandle;

// The limits are inclusive: the cases in this suite accept 1 and 20 and refuse 0 and 21.
constexpr const char* RangeMessage = "Value is not in the range 1 to 20.";

class GenerateDialogTest : public ::testing::Test {
protected:
    // A known starting text lets a test tell an untouched field from one that was replaced or
    // emptied.
    void SetUp() override { field_.setText("old password"); }

    // Runs the generator for the field with `actions` on the dialog.
    void Run(std::function<void(DialogHandle&)> actions) {
        // Registration has to come before the call below, which doesn't return until the dialog
        // has closed.
        driver_.onDialog("GENERATE_DLG", std::move(actions));
        GeneratePasswordFor(nullptr, &field_);
        // Without this a generator that opened no dialog would pass, as none of the expectations
        // in the actions would have run.
        EXPECT_TRUE(driver_.allDialogsSeen());
    }

    testing_driver::TestDriver driver_;
    QLineEdit field_;
};

// Lets what was posted run; a box that came and went leaves the dialog active again,
// as the window manager does.
void Settle(DialogHandle& d) {
    QApplication::processEvents();
    if (QApplication::activeWindow() != d.dialog()) {
        QApplication::setActiveWindow(d.dialog());
        QApplication::processEvents();
    }
}

// The casts give null if the control is missing or of another class. Entries allows for that, but
// callers of Edit use the pointer directly.
QListWidget* List(DialogHandle& d) { return qobject_cast<QListWidget*>(d.control(PasswordList)); }
QLineEdit* Edit(DialogHandle& d, int id) { return qobject_cast<QLineEdit*>(d.control(id)); }

std::vector<std::string> Entries(DialogHandle& d) {
    std::vector<std::string> texts;
    QListWidget* list = List(d);
    // Reads the rows in the order shown, so the result also serves to check sorting. A missing
    // list reads as an empty one.
    for (int row = 0; list != nullptr && row < list->count(); ++row) texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

// Clicks a radio button on its round indicator: Qt's buttons take clicks only on the
// indicator and the label, and some labels end before the middle of the control.
void ClickRadio(DialogHandle& d, int id) {
    QWidget* button = d.control(id);
    // A fatal assertion returns from this helper only; the caller's actions go on after it.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, button->height() / 2));
    EXPECT_TRUE(d.isChecked(id)) << id;
}

// Empties the field first because it holds at most two characters and opens with "10", so typed
// text would otherwise find no room. What remains can differ from the text passed in, as the field
// filters its input.
void SetLength(DialogHandle& d, const QString& text) {
    Edit(d, PasswordLengthEdit)->clear();
    d.type(PasswordLengthEdit, text);
}

// Opening generates nothing: the list and the selected password stay empty until Generate is
// clicked.
TEST_F(GenerateDialogTest, OpensWithOnePasswordOfTenCapitals) {
    Run([](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "GENERATE PASSWORD");
        EXPECT_TRUE(d.isChecked(GenerateOneButton));
        EXPECT_FALSE(d.isChecked(GenerateFiveButton));
        EXPECT_FALSE(d.isChecked(GenerateTenButton));
        EXPECT_TRUE(d.isChecked(UpperCaseButton));
        for (int id : {LettersButton, LettersAndDigitsButton, PrintableButton}) EXPECT_FALSE(d.isChecked(id)) << id;
        EXPECT_EQ(d.text(PasswordLengthEdit), "10");
        EXPECT_EQ(Edit(d, PasswordLengthEdit)->maxLength(), 2);
        EXPECT_EQ(Edit(d, SelectedPasswordEdit)->maxLength(), 20);
        EXPECT_EQ(d.text(SelectedPasswordEdit), "");
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(d.text(GenerateTenButton), "Generate 10 passwords");
        EXPECT_EQ(d.text(PrintableButton), "Use !-~");
        EXPECT_EQ(d.text(AddButton), "&Add");
        EXPECT_EQ(d.text(IdCancel), "&CANCEL");
        d.click(IdCancel);
    });
}

// The count buttons and the character set buttons form two separate groups. If they were one,
// choosing a set would clear the chosen count.
TEST_F(GenerateDialogTest, TheCountAndTheSetAreChosenApart) {
    Run([](DialogHandle& d) {
        ClickRadio(d, GenerateTenButton);
        ClickRadio(d, PrintableButton);
        EXPECT_TRUE(d.isChecked(GenerateTenButton));
        EXPECT_TRUE(d.isChecked(PrintableButton));
        EXPECT_FALSE(d.isChecked(GenerateOneButton));
        EXPECT_FALSE(d.isChecked(UpperCaseButton));
        ClickRadio(d, GenerateFiveButton);
        EXPECT_TRUE(d.isChecked(PrintableButton));
        EXPECT_FALSE(d.isChecked(GenerateTenButton));
        d.click(IdCancel);
    });
}

// One choice of buttons and length with its expected outcome. The length is the text as typed and
// characters is the number it must yield, so "+7" stands beside 7.
struct GenerateCase {
    int countButton;
    int setButton;
    const char* length;
    std::size_t count;
    CharacterSet set;
    std::size_t characters;
};

class GenerateChoices : public GenerateDialogTest, public ::testing::WithParamInterface<GenerateCase> {};

TEST_P(GenerateChoices, ListsTheCountOfPasswordsAndSelectsOne) {
    const GenerateCase c = GetParam();
    Run([&c](DialogHandle& d) {
        ClickRadio(d, c.countButton);
        ClickRadio(d, c.setButton);
        SetLength(d, c.length);
        d.click(GenerateButton);
        // Lets posted work finish before the list is read.
        Settle(d);
        const std::vector<std::string> entries = Entries(d);
        ASSERT_EQ(entries.size(), c.count);
        for (const std::string& entry : entries) {
            EXPECT_EQ(entry.size(), c.characters) << entry;
            // Finding no character outside the set means the whole password comes from it. This
            // doesn't require that every kind of character in the set appears.
            EXPECT_EQ(entry.find_first_not_of(CharactersOf(c.set)), std::string::npos) << entry;
        }
        // The list keeps its own order (letter case ignored); the last password made is
        // the selected one.
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
            return platform::ListOrderBefore(QString::fromStdString(a), QString::fromStdString(b));
        }));
        const std::string selected = d.text(SelectedPasswordEdit).toStdString();
        // The test can't know which password was made last, so it asks only that the selected one
        // is in the list.
        EXPECT_NE(std::find(entries.begin(), entries.end(), selected), entries.end()) << selected;
        d.click(IdCancel);
    });
    // Generating and then cancelling must leave the caller's field alone, whatever the dialog had
    // selected.
    EXPECT_EQ(field_.text(), "old password");
}

// The lengths include both limits, 1 and 20. With length 1 there are only 26 possible capitals for
// ten passwords, so a password can easily repeat, and the list must still show ten rows.
INSTANTIATE_TEST_SUITE_P(
    Choices, GenerateChoices,
    ::testing::Values(GenerateCase{GenerateOneButton, UpperCaseButton, "10", 1, CharacterSet::UpperCase, 10},
                      GenerateCase{GenerateFiveButton, LettersAndDigitsButton, "12", 5,
                                   CharacterSet::LettersAndDigits, 12},
                      GenerateCase{GenerateTenButton, UpperCaseButton, "1", 10, CharacterSet::UpperCase, 1},
                      GenerateCase{GenerateTenButton, LettersButton, "20", 10, CharacterSet::Letters, 20},
                      GenerateCase{GenerateFiveButton, PrintableButton, "+7", 5, CharacterSet::Printable, 7}));

// Makes ten passwords and then one. If the old rows were kept there would be eleven, and the first
// row need not match the selected password.
TEST_F(GenerateDialogTest, GenerateEmptiesTheListFirst) {
    Run([](DialogHandle& d) {
        ClickRadio(d, GenerateTenButton);
        d.click(GenerateButton);
        ClickRadio(d, GenerateOneButton);
        d.click(GenerateButton);
        EXPECT_EQ(Entries(d).size(), 1u);
        EXPECT_EQ(Entries(d).front(), d.text(SelectedPasswordEdit).toStdString());
        d.click(IdCancel);
    });
}

TEST_F(GenerateDialogTest, ASelectedEntryAddedAndOkReplacesTheField) {
    // Declared outside the actions because the list and its items are gone once the dialog has
    // closed.
    std::string chosen;
    Run([&chosen](DialogHandle& d) {
        ClickRadio(d, GenerateFiveButton);
        ClickRadio(d, LettersAndDigitsButton);
        SetLength(d, "12");
        d.click(GenerateButton);
        ASSERT_EQ(Entries(d).size(), 5u);
        // Without a selection Add leaves the Selected Password field alone.
        Edit(d, SelectedPasswordEdit)->setText("kept");
        d.click(AddButton);
        EXPECT_EQ(d.text(SelectedPasswordEdit), "kept");

        // Selects the third of five rows, so that taking the first or last row by mistake is
        // likely to be noticed.
        List(d)->item(2)->setSelected(true);
        chosen = List(d)->item(2)->text().toStdString();
        d.click(AddButton);
        EXPECT_EQ(d.text(SelectedPasswordEdit).toStdString(), chosen);
        d.click(IdOk);
    });
    EXPECT_EQ(field_.text().toStdString(), chosen);
    EXPECT_EQ(chosen.size(), 12u);
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(GenerateDialogTest, CancelAndEscLeaveTheField) {
    for (bool escape : {false, true}) {
        Run([escape](DialogHandle& d) {
            d.click(GenerateButton);
            // Makes sure there is a password that could be taken over; with an empty one the test
            // would say less about Cancel and Esc.
            ASSERT_FALSE(d.text(SelectedPasswordEdit).isEmpty());
            if (escape) d.press(Qt::Key_Escape);
            else d.click(IdCancel);
        });
        EXPECT_EQ(field_.text(), "old password") << escape;
    }
}

// OK copies the selected password even when it is empty. Nothing was generated here, so the old
// text is replaced by an empty one and not kept.
TEST_F(GenerateDialogTest, OkWithAnEmptySelectionEmptiesTheField) {
    Run([](DialogHandle& d) { d.click(IdOk); });
    EXPECT_EQ(field_.text(), "");
}

TEST_F(GenerateDialogTest, OkTakesATypedPasswordOfAtMostTwentyCharacters) {
    Run([](DialogHandle& d) {
        // Thirty characters are typed and the field stops at 20, in the middle of "typed". OK
        // accepts text of the user's own; it need not come from the list.
        d.type(SelectedPasswordEdit, "my own password, typed in full");
        EXPECT_EQ(d.text(SelectedPasswordEdit), "my own password, typ");
        d.click(IdOk);
    });
    EXPECT_EQ(field_.text(), "my own password, typ");
}

// Letters, minus and space are dropped one by one while the rest is kept, so "a-+ 1x" becomes
// "+1". In "123" the third digit is refused by the limit of two characters.
TEST_F(GenerateDialogTest, TheLengthFieldTakesOnlyDigitsAndPlus) {
    Run([](DialogHandle& d) {
        SetLength(d, "a-+ 1x");
        EXPECT_EQ(d.text(PasswordLengthEdit), "+1");
        SetLength(d, "123");
        EXPECT_EQ(d.text(PasswordLengthEdit), "12");
        d.click(IdCancel);
    });
}

class BadLength : public GenerateDialogTest, public ::testing::WithParamInterface<const char*> {};

// Checks that a bad length stops both Generate and OK with one message each, and that correcting
// it frees the dialog.
TEST_P(BadLength, GenerateAndOkAreRefusedWithTheRangeMessage) {
    const QString length = GetParam();
    Run([this, length](DialogHandle& d) {
        ClickRadio(d, GenerateTenButton);
        SetLength(d, length);
        d.click(GenerateButton);
        // The message box takes the activation away from the dialog. Settle gives it back, which
        // the focus check below relies on.
        Settle(d);
        ASSERT_EQ(driver_.messages().size(), 1u);
        const platform::BoxRequest& message = driver_.messages()[0];
        EXPECT_EQ(message.text, RangeMessage);
        EXPECT_EQ(message.caption, "Validator");
        EXPECT_EQ(message.icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(message.owner, d.dialog());
        EXPECT_EQ(QApplication::focusWidget(), d.control(PasswordLengthEdit));
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(d.text(SelectedPasswordEdit), "");

        // OK is refused too and the dialog stays; a good length lets it close.
        driver_.clearMessages();
        // Gives OK a password it could hand over, so a refusal can only be due to the length.
        Edit(d, SelectedPasswordEdit)->setText("typed");
        d.click(IdOk);
        Settle(d);
        ASSERT_EQ(driver_.messages().size(), 1u);
        EXPECT_EQ(driver_.messages()[0].text, RangeMessage);
        EXPECT_TRUE(d.dialog()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.control(PasswordLengthEdit));
        SetLength(d, "20");
        d.click(IdOk);
    });
    // The list of messages was cleared before the refused OK, so one message means that the final
    // OK, with length 20, raised no other.
    EXPECT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(field_.text(), "typed");
}

// The cases cover values outside the range (0, 00, 21, 99) and texts that hold no number at all
// (empty and a lone plus).
INSTANTIATE_TEST_SUITE_P(Lengths, BadLength, ::testing::Values("0", "21", "99", "", "+", "00"));

TEST_F(GenerateDialogTest, LeavingABadLengthIsRefusedExceptForOkAndCancel) {
    Run([this](DialogHandle& d) {
        SetLength(d, "");
        // Moving to OK or Cancel skips the check on leaving. Otherwise a user with a bad length
        // would be stopped by the message on the way to Cancel.
        d.focus(IdOk);
        d.focus(IdCancel);
        Settle(d);
        EXPECT_TRUE(driver_.messages().empty());

        // The focus has to start from the length field again, as the check belongs to leaving that
        // field.
        SetLength(d, "");
        d.focus(PasswordList);
        Settle(d);
        ASSERT_EQ(driver_.messages().size(), 1u);
        EXPECT_EQ(driver_.messages()[0].text, RangeMessage);
        EXPECT_EQ(QApplication::focusWidget(), d.control(PasswordLengthEdit));

        driver_.clearMessages();
        // Tab gets the same refusal as a focus change made by the program, and the focus ends in
        // the length field again.
        d.press(Qt::Key_Tab);
        Settle(d);
        ASSERT_EQ(driver_.messages().size(), 1u);
        EXPECT_EQ(driver_.messages()[0].text, RangeMessage);
        EXPECT_EQ(QApplication::focusWidget(), d.control(PasswordLengthEdit));

        driver_.clearMessages();
        // The field is still empty after the refusals, so "5" becomes the whole length and Tab may
        // leave.
        d.type(PasswordLengthEdit, "5");
        d.press(Qt::Key_Tab);
        Settle(d);
        EXPECT_TRUE(driver_.messages().empty());
        EXPECT_NE(QApplication::focusWidget(), d.control(PasswordLengthEdit));
        d.click(IdCancel);
    });
}

TEST_F(GenerateDialogTest, HelpShowsTheGeneratorHelp) {
    Run([this](DialogHandle& d) {
        // Registered from inside the generator's actions, before the Help click that opens the
        // second dialog over the first.
        driver_.onDialog("GENERATE_HLP", [](DialogHandle& h) {
            EXPECT_EQ(h.dialog()->windowTitle(), "GENERATE PASSWORD - HELP");
            std::vector<std::string> texts;
            for (const QLabel* label : h.dialog()->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
            // Compares the whole collection, so the help must consist of exactly one label that
            // holds all the steps, with line breaks between them.
            EXPECT_EQ(texts, (std::vector<std::string>{
                                 "STEP 1: Select the number of passwords that you want to generate.\n"
                                 "STEP 2: Enter the length of each password.\n"
                                 "STEP 3: Select a character set that will be used in passwords.\n"
                                 "STEP 4: Click on the Generate button.\n"
                                 "STEP 5: Select a password from the list of generated passwords. Click on the "
                                 "Select button. Click on the OK button. Selected Password is automatically "
                                 "entered to your password field."}));
            h.click(IdOk);
        });
        d.click(GenerateHelpButton);
        // The help handler must have run by the time the click returns, and the generator must
        // still be open behind it.
        EXPECT_TRUE(driver_.allDialogsSeen());
        EXPECT_TRUE(d.dialog()->isVisible());
        d.click(IdCancel);
    });
}

}  // namespace
