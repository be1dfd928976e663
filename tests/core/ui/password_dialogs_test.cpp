/*
 * Scripts the two password dialogs and checks their results. The prompt tests store a verifier for
 * a known password, answer ENTERPASS_DLG through the driver and read what AskBookPassword returns.
 * The tests of the set-password dialog check that a new password is taken only if the old one is
 * right and the confirmation equal, and that it is then just left pending, with the book's
 * verifier untouched. Both groups also count the message boxes, since a refusal is told in one and
 * Esc is silent.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "core/ui/enter_password_dialog.h"
#include "core/ui/password_dialog.h"
#include "tests/core/ui/core_dialog_fixture.h"

namespace {

using namespace core;
using namespace core_dialog_test;
using platform::MessageIcon;
using testing_driver::DialogHandle;

class EnterPasswordTest : public CoreDialogTest {
protected:
    void SetUp() override {
        CoreDialogTest::SetUp();
        InstallPasswordEntry();
    }
    // Both are needed: the verifier is what the answer is checked against, and without
    // PasswordRequired AskBookPassword would return true and ask nothing.
    void Protect(const std::string& password) {
        BookPassword().PasswordVerifier = CheapVerifier(password);
        BookPassword().PasswordRequired = true;
    }
};

TEST_F(EnterPasswordTest, TheRightPasswordOpensAndLeavesNothingInTheEdit) {
    Protect("Secret");
    driver_.onDialog("ENTERPASS_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "Kivrolen");
        EXPECT_EQ(d.dialog()->parentWidget(), nullptr);
        QLineEdit* edit = Edit(d, EnterPasswordEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // No close command: only OK or Esc ends the prompt.
        EXPECT_FALSE(d.dialog()->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d.dialog()->close());
        EXPECT_TRUE(d.dialog()->isVisible());
        d.type(EnterPasswordEdit, "Secret");
        d.click(platform::IdOk);
        // The edit still exists inside the handler, so this sees that OK itself emptied it, not
        // the end of the dialog.
        EXPECT_EQ(edit->text(), "");
    });
    EXPECT_TRUE(AskBookPassword());
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(EnterPasswordTest, AWrongPasswordIsToldWithoutOwnerAndFails) {
    Protect("Secret");
    // Letter case counts.
    driver_.onDialog("ENTERPASS_DLG", [](DialogHandle& d) {
        d.type(EnterPasswordEdit, "secret");
        d.press(Qt::Key_Return);
    });
    EXPECT_FALSE(AskBookPassword());
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, "Incorrect PASSWORD!\rTry again.");
    EXPECT_EQ(driver_.messages()[0].caption, "PASSWORD");
    EXPECT_EQ(driver_.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(driver_.messages()[0].owner, nullptr);
}

TEST_F(EnterPasswordTest, EscIsAFailedTryWithoutAMessage) {
    Protect("Secret");
    driver_.onDialog("ENTERPASS_DLG", [](DialogHandle& d) {
        // The right password, so that the failure can come from Esc alone.
        d.type(EnterPasswordEdit, "Secret");
        d.press(Qt::Key_Escape);
    });
    EXPECT_FALSE(AskBookPassword());
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(EnterPasswordTest, TwentyFiveCharactersAreTakenAndTheTwentySixthIsNot) {
    // Each password is 25 characters long and `extra` is a different letter: if the 26th were
    // taken, the entry would no longer match and AskBookPassword would fail. The second password
    // is 50 bytes of UTF-8, so a limit in bytes would cut it in half.
    struct Case {
        QString password;
        QChar extra;
    };
    // Characters, not bytes: each letter of the second is two bytes of UTF-8.
    const Case cases[] = {{"abcdefghijklmnopqrstuvwxy", 'z'}, {QString(25, QChar(0xE9)), QChar(0xE8)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        Protect(c.password.toStdString());
        driver_.onDialog("ENTERPASS_DLG", [&c](DialogHandle& d) {
            TypeLetters(d, EnterPasswordEdit, c.password + c.extra);
            EXPECT_EQ(d.text(EnterPasswordEdit).size(), 25);
            d.click(platform::IdOk);
        });
        EXPECT_TRUE(AskBookPassword());
    }
    EXPECT_TRUE(driver_.messages().empty());
}

// The edit shows a mask character for each one typed and never holds the typed text,
// through typing in the middle, deleting, pasting and a refused undo.
TEST_F(EnterPasswordTest, TheEditNeverHoldsWhatIsTyped) {
    // "Sécret!" is what the keys below add up to: "Scrett", "Sécrett" after the letter typed
    // behind the S, "Sécret" after Backspace, "Sécret!?" after the paste, and "Sécret!" once the
    // selected "?" is deleted. The literal is split because the hex escape would otherwise take
    // the "c" as a further digit.
    Protect("S\xC3\xA9" "cret!");
    QGuiApplication::clipboard()->setText("!?");
    driver_.onDialog("ENTERPASS_DLG", [](DialogHandle& d) {
        QLineEdit* edit = Edit(d, EnterPasswordEdit);
        ASSERT_NE(edit, nullptr);
        const auto masked = [edit](int length) {
            EXPECT_EQ(edit->text(), QString(length, u'*'));
        };
        d.type(EnterPasswordEdit, "Scrett");
        masked(6);
        d.press(Qt::Key_Home);
        d.press(Qt::Key_Right);
        TypeLetters(d, EnterPasswordEdit, QString(QChar(0xE9)));
        masked(7);
        d.press(Qt::Key_End);
        d.press(Qt::Key_Backspace);
        // An undo that worked would bring the deleted letter back and make the mask 7 long.
        d.press(Qt::Key_Z, Qt::ControlModifier);
        masked(6);
        d.press(Qt::Key_V, Qt::ControlModifier);
        masked(8);
        d.press(Qt::Key_Left, Qt::ShiftModifier);
        d.press(Qt::Key_Delete);
        masked(7);
        d.click(platform::IdOk);
        EXPECT_EQ(edit->text(), "");
    });
    // The masks above show just the length; that the hidden text followed each edit is proved
    // here, by the password being right.
    EXPECT_TRUE(AskBookPassword());
    EXPECT_TRUE(driver_.messages().empty());
}

using PasswordDialogTest = CoreDialogTest;

TEST_F(PasswordDialogTest, WithoutAPasswordOnlyTheNewOneIsAskedFor) {
    // Left over from before, to show that opening the dialog empties the pending password, even
    // before anything is typed.
    BookPassword().PendingPassword.assign("Stale");
    driver_.onDialog("PASSWORD_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "Enter / Change Password");
        EXPECT_EQ(Pending(), "");
        EXPECT_FALSE(d.isEnabled(OldPasswordEdit));
        EXPECT_FALSE(d.isEnabled(OldPasswordLabel));
        EXPECT_EQ(d.text(OldPasswordLabel), "Enter old password:");
        for (int id : {OldPasswordEdit, NewPasswordEdit, ConfirmPasswordEdit}) {
            QLineEdit* edit = Edit(d, id);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << id;
            EXPECT_EQ(edit->maxLength(), 25) << id;
        }
        d.type(NewPasswordEdit, "Fresh");
        d.type(ConfirmPasswordEdit, "Fresh");
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(ShowPasswordDialog(nullptr));
    EXPECT_EQ(Pending(), "Fresh");
    EXPECT_TRUE(driver_.messages().empty());
    EXPECT_FALSE(BookPassword().PasswordVerifier.has_value());
}

TEST_F(PasswordDialogTest, ADifferentConfirmationEmptiesAllThreeEditsAndTheDialogStaysOpen) {
    BookPassword().PasswordVerifier = CheapVerifier("Old");
    // Kept to compare with the owner of the message after the run; it is not to be dereferenced
    // then.
    QDialog* shown = nullptr;
    driver_.onDialog("PASSWORD_DLG", [&shown](DialogHandle& d) {
        shown = d.dialog();
        EXPECT_TRUE(d.isEnabled(OldPasswordEdit));
        d.type(OldPasswordEdit, "Old");
        d.type(NewPasswordEdit, "Fresh");
        d.type(ConfirmPasswordEdit, "Fresh2");
        d.click(platform::IdOk);
        EXPECT_TRUE(d.dialog()->isVisible());
        for (int id : {OldPasswordEdit, NewPasswordEdit, ConfirmPasswordEdit}) EXPECT_EQ(d.text(id), "") << id;
        EXPECT_EQ(Pending(), "");
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(ShowPasswordDialog(nullptr));
    EXPECT_EQ(Pending(), "");
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, "Error setting password. Try again.");
    EXPECT_EQ(driver_.messages()[0].caption, "ERROR");
    EXPECT_EQ(driver_.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(driver_.messages()[0].owner, shown);
}

TEST_F(PasswordDialogTest, ChangingAPasswordNeedsTheOldOne) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* confirmation;
        bool accepted;
    };
    // The first four rows each break one rule. In the third the new password and its confirmation
    // are equal, both empty, and are still refused.
    const Case cases[] = {
        {"", "Fresh", "Fresh", false},     // old one missing
        {"old", "Fresh", "Fresh", false},  // letter case counts
        {"Old", "", "", false},            // no new one
        {"Old", "Fresh", "", false},       // not confirmed
        {"Old", "Fresh", "Fresh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old) + "/" + c.fresh + "/" + c.confirmation);
        program::ProgramState fresh;
        BookPassword().PasswordVerifier = CheapVerifier("Old");
        // The driver outlives the loop body, unlike `fresh`, so its messages have to be cleared by
        // hand for the count below.
        driver_.clearMessages();
        driver_.onDialog("PASSWORD_DLG", [&c](DialogHandle& d) {
            d.type(OldPasswordEdit, c.old);
            d.type(NewPasswordEdit, c.fresh);
            d.type(ConfirmPasswordEdit, c.confirmation);
            d.click(platform::IdOk);
            // A refused try leaves the dialog open and it has to be cancelled for the run to
            // return; an accepted one has closed it already.
            if (d.dialog()->isVisible()) d.click(platform::IdCancel);
        });
        EXPECT_EQ(ShowPasswordDialog(nullptr), c.accepted);
        EXPECT_EQ(Pending(), c.accepted ? "Fresh" : "");
        EXPECT_EQ(driver_.messages().size(), c.accepted ? 0u : 1u);
        // The dialog only proposes; the book's password is as it was.
        EXPECT_TRUE(VerifierMatches(*BookPassword().PasswordVerifier, SecureText("Old")));
    }
}

TEST_F(PasswordDialogTest, CancelLeavesNoPendingPassword) {
    driver_.onDialog("PASSWORD_DLG", [](DialogHandle& d) {
        // The two entries agree, so OK would have accepted them; nothing but Esc keeps the
        // password from becoming pending.
        d.type(NewPasswordEdit, "Fresh");
        d.type(ConfirmPasswordEdit, "Fresh");
        d.press(Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowPasswordDialog(nullptr));
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(driver_.messages().empty());
}

}  // namespace
