/*
 * Drives the Options dialog through a scripted driver and checks what it shows, what it stores and
 * which reactions it sets off. A test queues a handler under the dialog's name and then calls Run,
 * which returns once the handler has ended the dialog: true after OK, false after Cancel or
 * Escape. The handler therefore has to be queued first. What came of it is read from
 * CurrentOptions for columns and date format, from BookPassword for verifier, key and the question
 * at start, and from the reactions noted in the fixture. Notes and driver messages pile up over
 * several runs within one test.
 */
#include "core/ui/options_dialog.h"

#include <vector>

#include "core/ui/password_dialog.h"
#include "tests/core/ui/core_dialog_fixture.h"

namespace {

using namespace core;
using namespace core_dialog_test;
using testing_driver::DialogHandle;

// The row of an entry is the number stored in ColumnFieldsOption, so the order matters as much as
// the texts: the default columns 1, 2 and 4 are "Locked Destination", "Type" and "User Name".
// Inserting an entry in the middle would shift the meaning of stored options.
const std::vector<std::string> ListEntries = {"Date",       "Locked Destination", "Type",
                                              "Category 1", "User Name",          "Password 1",
                                              "Password 2", "Password 3",         "Expiry"};

std::vector<std::string> Entries(const QComboBox* box) {
    std::vector<std::string> texts;
    for (int row = 0; row < box->count(); ++row) texts.push_back(box->itemText(row).toStdString());
    return texts;
}

// gtest makes a new fixture object for a test, so calls and previousSalt start out empty there;
// between two Runs of the same test they carry over, and a test that wants only the later notes
// clears calls itself.
class OptionsDialogTest : public CoreDialogTest {
protected:
    // Runs the dialog with reactions that note each call, in order; passwords set in
    // it are hashed cheaply.
    bool Run(unsigned long long opslimit = crypto_pwhash_argon2id_OPSLIMIT_MIN,
             std::size_t memlimit = crypto_pwhash_argon2id_MEMLIMIT_MIN) {
        OptionsReactions reactions;
        reactions.ShowColumnTitles = [this](int c1, int c2, int c3) {
            // The three numbers go into the note, so one string comparison checks both that the
            // titles were set and with which columns, as in "titles 1 5 4".
            calls.push_back("titles " + std::to_string(c1) + " " + std::to_string(c2) + " " + std::to_string(c3));
        };
        reactions.showFirstSpread = [this] { calls.push_back("first spread"); };
        reactions.encryptionChanged = [this](const BookKey* previous) {
            // The pointer tells the two cases apart: null when the book had no key before, else
            // the key that has just been replaced.
            calls.push_back(previous != nullptr ? "encrypted anew" : "encrypted");
            // Emptied first, so a salt noted in an earlier Run cannot pass for one handed over in
            // this call. The salt itself is copied out because the tests look at it after the
            // reaction has returned.
            previousSalt.reset();
            if (previous != nullptr) previousSalt = previous->parameters().salt;
        };
        return ShowOptionsDialog(nullptr, reactions, opslimit, memlimit);
    }

    // Opens the password dialog from the Options dialog and sets `fresh`.
    void SetPassword(DialogHandle& d, const char* old, const char* fresh) {
        // Queued before the click below, because the click is what opens the password dialog and
        // its handler has to be waiting by then.
        driver_.onDialog("PASSWORD_DLG", [old, fresh](DialogHandle& p) {
            // An empty `old` leaves the field alone, which is how a first password is set; a book
            // that already has one needs the old text typed.
            if (*old != '\0') p.type(OldPasswordEdit, old);
            p.type(NewPasswordEdit, fresh);
            p.type(ConfirmPasswordEdit, fresh);
            p.click(platform::IdOk);
        });
        d.click(SetPasswordButton);
    }

    std::vector<std::string> calls;
    std::optional<std::array<uint8_t, KeySaltSize>> previousSalt;  // of the key a new one replaced
};

TEST_F(OptionsDialogTest, WithoutAnOptionsFileTheDefaultsAreShown) {
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "OPTIONS");
        // The three lists offer the same nine entries and take no free text, so a choice can be
        // stored as a row number.
        for (int id : {FirstColumnList, SecondColumnList, ThirdColumnList}) {
            QComboBox* box = Combo(d, id);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isEditable());
            EXPECT_EQ(Entries(box), ListEntries) << id;
        }
        EXPECT_EQ(d.text(FirstColumnList), "Locked Destination");
        EXPECT_EQ(d.text(SecondColumnList), "Type");
        EXPECT_EQ(d.text(ThirdColumnList), "User Name");
        EXPECT_FALSE(d.isChecked(DdMmYyButton));
        EXPECT_TRUE(d.isChecked(MmDdYyButton));
        EXPECT_FALSE(d.isChecked(YyMmDdButton));
        EXPECT_EQ(d.text(MmDdYyButton), "MM/DD/YY");
        EXPECT_FALSE(d.isChecked(PasswordCheckBox));
        EXPECT_FALSE(d.isEnabled(SetPasswordButton));
        EXPECT_EQ(d.text(SetPasswordButton), "&Set Pasword");
        d.press(Qt::Key_Escape);
    });
    // Escape counts as Cancel: Run gives false, no reaction is called and the default columns stay
    // as they were.
    EXPECT_FALSE(Run());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(CurrentOptions().ColumnFieldsOption, (std::array<int16_t, 3>{1, 2, 4}));
}

// A stored number is used as a row. With nine entries the rows are 0 to 8, so in the last case 9
// and -1 are out of range and the first two lists fall back to their own defaults, "Locked
// Destination" and "Type", while 7 still selects "Password 3". The same column may stand in all
// three lists, as 5, 5, 5 shows.
TEST_F(OptionsDialogTest, TheListsShowTheChosenColumnsAndKeepTheirDefaultForAnUnknownOne) {
    struct Case {
        std::array<int16_t, 3> columns;
        std::array<const char*, 3> shown;
    };
    const Case cases[] = {
        {{0, 8, 3}, {"Date", "Expiry", "Category 1"}},
        {{5, 5, 5}, {"Password 1", "Password 1", "Password 1"}},
        {{9, -1, 7}, {"Locked Destination", "Type", "Password 3"}},
    };
    for (const Case& c : cases) {
        CurrentOptions().ColumnFieldsOption = c.columns;
        driver_.onDialog("OPTIONS_DLG", [&c](DialogHandle& d) {
            EXPECT_EQ(d.text(FirstColumnList), c.shown[0]);
            EXPECT_EQ(d.text(SecondColumnList), c.shown[1]);
            EXPECT_EQ(d.text(ThirdColumnList), c.shown[2]);
            d.click(platform::IdCancel);
        });
        // Left with Cancel, so the out-of-range numbers are only shown as defaults here and not
        // confirmed with OK.
        EXPECT_FALSE(Run());
    }
}

// Choosing row 5 in the second list turns 1, 2, 4 into 1, 5, 4. The titles come before the first
// spread, and the date format stays at 1, since OK touches only what was changed.
TEST_F(OptionsDialogTest, NewColumnsShowTheirTitlesThenTheFirstSpread) {
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        ChooseEntry(d, SecondColumnList, 5);
        EXPECT_EQ(d.text(SecondColumnList), "Password 1");
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(calls, (std::vector<std::string>{"titles 1 5 4", "first spread"}));
    EXPECT_EQ(CurrentOptions().ColumnFieldsOption, (std::array<int16_t, 3>{1, 5, 4}));
    EXPECT_EQ(CurrentOptions().DateFormat, 1);

    // OK without a change leaves the table of contents where it was.
    calls.clear();
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.text(SecondColumnList), "Password 1");
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(calls.empty());
}

// The stored format runs opposite to the order of the buttons. The states list DD/MM/YY, MM/DD/YY
// and YY/MM/DD, and the one that is on sits at 2 minus the format: format 0 gives {0, 0, 1},
// format 2 gives {1, 0, 0}. Format 1 is the default, so both cases are real changes.
TEST_F(OptionsDialogTest, ADateFormatBecomesTheDisplayFormatAndGoesBackToTheFirstSpread) {
    struct Case {
        int button;
        int16_t format;
        std::array<int16_t, 3> states;
    };
    const Case cases[] = {
        {YyMmDdButton, 0, {0, 0, 1}},
        {DdMmYyButton, 2, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        program::ProgramState fresh;
        // The fixture outlives the loop, so without this the second case would also see the "first
        // spread" of the first.
        calls.clear();
        driver_.onDialog("OPTIONS_DLG", [&c](DialogHandle& d) {
            d.click(c.button);
            d.click(platform::IdOk);
        });
        EXPECT_TRUE(Run());
        EXPECT_EQ(CurrentOptions().DateFormat, c.format);
        EXPECT_EQ(CurrentOptions().DateFormatStates, c.states);
        EXPECT_EQ(calls, std::vector<std::string>{"first spread"});
    }
}

TEST_F(OptionsDialogTest, SetPaswordIsEnabledExactlyWhileTheBoxIsOn) {
    // The box shows whether the book asks for its password, whatever was stored.
    CurrentOptions().PasswordCheckState = 1;
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        // The cast gives access to the dialog's own flag, which is compared after both clicks with
        // the tick and the button that the user sees.
        auto* dialog = static_cast<OptionsDialog*>(d.dialog());
        EXPECT_FALSE(d.isChecked(PasswordCheckBox));
        EXPECT_FALSE(d.isEnabled(SetPasswordButton));
        d.click(PasswordCheckBox);
        EXPECT_TRUE(dialog->PasswordBoxOn);
        EXPECT_TRUE(d.isChecked(PasswordCheckBox));
        EXPECT_TRUE(d.isEnabled(SetPasswordButton));
        d.click(PasswordCheckBox);
        EXPECT_FALSE(dialog->PasswordBoxOn);
        EXPECT_FALSE(d.isChecked(PasswordCheckBox));
        EXPECT_FALSE(d.isEnabled(SetPasswordButton));
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(Run());

    // Now it is PasswordRequired that makes the box start ticked; the stored check state above
    // could not do that.
    BookPassword().PasswordRequired = true;
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        EXPECT_TRUE(d.isChecked(PasswordCheckBox));
        EXPECT_TRUE(d.isEnabled(SetPasswordButton));
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(Run());
}

// A ticked box with no password behind it would leave the book unprotected while the
// dialog says otherwise: OK asks for a password first and the dialog stays open.
TEST_F(OptionsDialogTest, OkWithTheBoxOnAndNoPasswordAsksForOneFirst) {
    driver_.onDialog("OPTIONS_DLG", [this](DialogHandle& d) {
        d.click(PasswordCheckBox);
        d.click(platform::IdOk);
        // Reaching this line with the dialog still usable shows that the first OK did not end it.
        // The count has to be checked before the first message is read.
        ASSERT_EQ(driver_.messages().size(), 1u);
        EXPECT_EQ(driver_.messages()[0].text, NoPasswordText);
        EXPECT_EQ(driver_.messages()[0].caption, "PASSWORD");
        EXPECT_EQ(driver_.messages()[0].icon, platform::MessageIcon::Exclamation);
        SetPassword(d, "", "Fresh");
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(BookPassword().PasswordRequired);
    ASSERT_TRUE(BookPassword().Key);
    EXPECT_TRUE(BookPassword().Key->matches(SecureText("Fresh")));
    // Still the one message from the first OK: the second found a pending password and had nothing
    // to ask.
    EXPECT_EQ(driver_.messages().size(), 1u);
}

TEST_F(OptionsDialogTest, APasswordSetThenCancelledNeverComesBack) {
    BookPassword().PasswordVerifier = CheapVerifier("Old");
    BookPassword().PasswordRequired = true;
    // A copy taken before the dialog runs, to compare with after both Cancel and the later OK.
    const Verifier before = *BookPassword().PasswordVerifier;
    driver_.onDialog("OPTIONS_DLG", [this](DialogHandle& d) {
        SetPassword(d, "Old", "Fresh");
        // Inside the dialog the new password is only pending. Cancel has to drop it, or the plain
        // OK of the next run below would put it in force unnoticed.
        EXPECT_EQ(Pending(), "Fresh");
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(BookPassword().PasswordVerifier, before);

    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) { d.click(platform::IdOk); });
    EXPECT_TRUE(Run());
    EXPECT_EQ(BookPassword().PasswordVerifier, before);
    EXPECT_TRUE(BookPassword().PasswordRequired);
    EXPECT_TRUE(calls.empty());
}

TEST_F(OptionsDialogTest, APasswordSetThenOkIsInForceWithAFreshSalt) {
    driver_.onDialog("OPTIONS_DLG", [this](DialogHandle& d) {
        // The box comes first: Set Password is disabled while it is off, and this book starts
        // without a password.
        d.click(PasswordCheckBox);
        SetPassword(d, "", "Fresh");
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(Run());
    ASSERT_TRUE(BookPassword().Key);
    // Copied now, because the second run puts another key in this place.
    const auto firstSalt = BookPassword().Key->parameters().salt;
    EXPECT_TRUE(BookPassword().Key->matches(SecureText("Fresh")));
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(BookPassword().PasswordRequired);
    EXPECT_EQ(CurrentOptions().PasswordCheckState, 1);
    // The book is told to write what the folder holds under the new key.
    EXPECT_EQ(calls, std::vector<std::string>{"encrypted"});

    // The same password again is a new key under a fresh salt; the key it replaced is
    // handed on, so that what was written under it is written again.
    calls.clear();
    driver_.onDialog("OPTIONS_DLG", [this](DialogHandle& d) {
        SetPassword(d, "Fresh", "Fresh");
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(BookPassword().Key->matches(SecureText("Fresh")));
    // The password is the same both times, so only the salt can tell the two keys apart.
    EXPECT_NE(BookPassword().Key->parameters().salt, firstSalt);
    EXPECT_EQ(calls, std::vector<std::string>{"encrypted anew"});
    // The key handed to the reaction is the first one, which is needed to read what was written
    // under it.
    EXPECT_EQ(previousSalt, firstSalt);
    EXPECT_TRUE(driver_.messages().empty());
}

// Turning "Password" off for an encrypted book is told once, when OK applies it; the
// key stays for the run, so turning it on again needs no new password.
TEST_F(OptionsDialogTest, UncheckingPasswordOfAnEncryptedBookTellsItWillBeSavedUnencrypted) {
    BookPassword().Key = BookKey::Make(SecureText("Old"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                       crypto_pwhash_argon2id_MEMLIMIT_MIN);
    BookPassword().PasswordRequired = true;
    // One click flips the box from whatever state the book is in, so the first call turns the
    // password off and the second turns it on again.
    const auto toggle = [this] {
        driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
            d.click(PasswordCheckBox);
            d.click(platform::IdOk);
        });
        EXPECT_TRUE(Run());
    };
    toggle();
    EXPECT_FALSE(BookPassword().PasswordRequired);
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, UnencryptedSaveText);
    EXPECT_EQ(driver_.messages()[0].caption, "PASSWORD");
    EXPECT_EQ(driver_.messages()[0].icon, platform::MessageIcon::Information);

    toggle();
    EXPECT_TRUE(BookPassword().PasswordRequired);
    // The total is still 1: turning the password on again adds no message, neither the notice
    // about saving unencrypted nor a request for a new password, as the old key is still there.
    EXPECT_EQ(driver_.messages().size(), 1u);
    ASSERT_TRUE(BookPassword().Key);
    EXPECT_TRUE(BookPassword().Key->matches(SecureText("Old")));

    // A cancelled uncheck tells nothing.
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        d.click(PasswordCheckBox);
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(driver_.messages().size(), 1u);
}

// The failure concerns the password alone. The old verifier stays, the pending text is dropped and
// one error box is shown, yet OK still closes the dialog and applies the date format, here 0 for
// YY/MM/DD.
TEST_F(OptionsDialogTest, APasswordThatCannotBeHashedLeavesTheOldOneAndTheRestTakesEffect) {
    BookPassword().PasswordVerifier = CheapVerifier("Old");
    BookPassword().PasswordRequired = true;
    const Verifier before = *BookPassword().PasswordVerifier;
    driver_.onDialog("OPTIONS_DLG", [this](DialogHandle& d) {
        SetPassword(d, "Old", "Fresh");
        d.click(YyMmDdButton);
        d.click(platform::IdOk);
    });
    // More memory than libsodium will ever use.
    EXPECT_TRUE(Run(crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MAX + 1));
    EXPECT_EQ(BookPassword().PasswordVerifier, before);
    EXPECT_EQ(Pending(), "");
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].caption, "ERROR");
    EXPECT_EQ(CurrentOptions().DateFormat, 0);
    // No "encrypted" note, because no key was made; the first spread comes from the new date
    // format.
    EXPECT_EQ(calls, std::vector<std::string>{"first spread"});
}

TEST_F(OptionsDialogTest, UncheckingPasswordStopsTheQuestionAndKeepsTheVerifier) {
    BookPassword().PasswordVerifier = CheapVerifier("Old");
    BookPassword().PasswordRequired = true;
    const Verifier before = *BookPassword().PasswordVerifier;
    driver_.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        d.click(PasswordCheckBox);
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_FALSE(BookPassword().PasswordRequired);
    EXPECT_EQ(CurrentOptions().PasswordCheckState, 0);
    EXPECT_EQ(BookPassword().PasswordVerifier, before);
    // No handler is queued for a password prompt here, so this has to succeed without showing one.
    EXPECT_TRUE(AskBookPassword());
    EXPECT_TRUE(calls.empty());
    // The book was not encrypted: nothing to tell.
    EXPECT_TRUE(driver_.messages().empty());
}

}  // namespace
