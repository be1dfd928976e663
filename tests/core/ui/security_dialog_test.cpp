/*
 * Drives the security dialog with scripted clicks and typing, then checks what is in force, what
 * was saved and which messages were shown. A handler is registered under a dialog's name before
 * that dialog opens, and its last click closes the dialog. The tests that go through Options need
 * both answers: Security hands its values back to Options, and they count only once Options itself
 * ends with OK. The fixture redirects the settings path to a temporary directory, so loading and
 * saving work on a real file.
 */
#include "core/ui/security_dialog.h"

#include <filesystem>
#include <fstream>

#include "core/ui/options_dialog.h"
#include "platform/ui/secret_clipboard.h"
#include "tests/core/ui/core_dialog_fixture.h"
#include "tests/support/settings_path.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace core;
using namespace core_dialog_test;
using testing_driver::DialogHandle;

class SecurityDialogTest : public CoreDialogTest {
protected:
    std::string SettingsFile() const { return config.file("kivrolen/kivrolen.ini"); }

    // The directory has to exist first, since a file stream doesn't create one. The stream is a
    // temporary, so it is flushed and closed at the end of its statement and a load right after
    // sees the whole text.
    void WriteSettingsFile(const std::string& text) const {
        std::filesystem::create_directories(config.file("kivrolen"));
        std::ofstream(SettingsFile()) << text;
    }

    // Opens Options, then Security from it; `security` runs on the Security dialog,
    // and Options ends with `optionsAnswer`.
    void Run(const std::function<void(DialogHandle&)>& security, int optionsAnswer) {
        // The Security handler has to be in place before the click on SecurityButton, because that
        // click opens the dialog. The second click then ends Options.
        driver_.onDialog("OPTIONS_DLG", [&](DialogHandle& options) {
            driver_.onDialog("SECURITY_DLG", security);
            options.click(SecurityButton);
            options.click(optionsAnswer);
        });
        ShowOptionsDialog(nullptr, {});
    }

    // Declared before settingsPath, which is initialised from its path; members are built in
    // declaration order and destroyed in reverse.
    testing_support::TempDir config;
    testing_support::ScopedSettingsPath settingsPath{config.path()};
};

TEST_F(SecurityDialogTest, TheFileGivesTheSettingsAndABadValueItsDefault) {
    struct Case {
        const char* name;
        const char* file;
        int idle;
        bool screenLock;
        int clipboard;
        bool hide = false;
    };
    // Zero is a valid idle time but not a valid clipboard delay, so IdleLockMinutes=0 stays 0
    // while ClipboardClearSeconds=0 falls back to 30. Likewise 1000 minutes gives 10, "maybe"
    // gives true, and "yes" doesn't count as true, so hiding stays off.
    const Case cases[] = {
        {"no file", nullptr, 10, true, 30},
        {"all set",
         "[Security]\nIdleLockMinutes=0\nLockOnScreenLock=false\nClipboardClearSeconds=5\nHidePasswords=true\n", 0,
         false, 5, true},
        {"out of range",
         "[Security]\nIdleLockMinutes=1000\nLockOnScreenLock=maybe\nClipboardClearSeconds=0\nHidePasswords=yes\n", 10,
         true, 30},
        {"not numbers", "[Security]\nIdleLockMinutes=ten\nClipboardClearSeconds=-5\n", 10, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps one row's file from reaching the next; removing a file that isn't there is no
        // error.
        std::filesystem::remove(SettingsFile());
        if (c.file != nullptr) WriteSettingsFile(c.file);
        const SecuritySettings settings = LoadSecuritySettings();
        EXPECT_EQ(settings.idleLockMinutes, c.idle);
        EXPECT_EQ(settings.lockOnScreenLock, c.screenLock);
        EXPECT_EQ(settings.clipboardClearSeconds, c.clipboard);
        EXPECT_EQ(settings.hidePasswords, c.hide);
    }
}

TEST_F(SecurityDialogTest, OptionsOkPutsTheSettingsInForceAndSavesThem) {
    Run(
        [](DialogHandle& d) {
            EXPECT_EQ(d.dialog()->windowTitle(), "SECURITY");
            EXPECT_EQ(d.text(IdleLockEdit), "10");
            EXPECT_TRUE(d.isChecked(ScreenLockCheckBox));
            EXPECT_EQ(d.text(ClipboardClearEdit), "30");
            EXPECT_FALSE(d.isChecked(HidePasswordsCheckBox));
            d.click(HidePasswordsCheckBox);
            Edit(d, IdleLockEdit)->clear();
            d.type(IdleLockEdit, "5x");  // only digits are taken
            d.click(ScreenLockCheckBox);
            Edit(d, ClipboardClearEdit)->clear();
            d.type(ClipboardClearEdit, "12");
            d.click(platform::IdOk);
        },
        platform::IdOk);
    EXPECT_EQ(CurrentSecuritySettings().idleLockMinutes, 5);
    EXPECT_FALSE(CurrentSecuritySettings().lockOnScreenLock);
    EXPECT_EQ(CurrentSecuritySettings().clipboardClearSeconds, 12);
    EXPECT_TRUE(CurrentSecuritySettings().hidePasswords);
    // The accepted delay must also reach the clipboard object, not just the stored settings.
    EXPECT_EQ(platform::ProgramClipboard().clearDelay(), std::chrono::seconds(12));
    // Loading again reads the file, so these checks cover saving apart from the values in memory.
    const SecuritySettings saved = LoadSecuritySettings();
    EXPECT_EQ(saved.idleLockMinutes, 5);
    EXPECT_FALSE(saved.lockOnScreenLock);
    EXPECT_EQ(saved.clipboardClearSeconds, 12);
    EXPECT_TRUE(saved.hidePasswords);
}

TEST_F(SecurityDialogTest, OptionsCancelDiscardsWhatSecurityAccepted) {
    Run(
        [](DialogHandle& d) {
            Edit(d, IdleLockEdit)->clear();
            d.type(IdleLockEdit, "3");
            d.click(platform::IdOk);
        },
        platform::IdCancel);
    // Relies on the defaults being in force when the test starts.
    EXPECT_EQ(CurrentSecuritySettings().idleLockMinutes, 10);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SecurityDialogTest, ANumberOutOfRangeKeepsTheDialogOpenOnIt) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {IdleLockEdit, "", "Value is not in the range 0 to 999."},
        {ClipboardClearEdit, "0", "Value is not in the range 1 to 999."},
        {ClipboardClearEdit, "", "Value is not in the range 1 to 999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        driver_.clearMessages();
        SecuritySettings settings;
        driver_.onDialog("SECURITY_DLG", [&](DialogHandle& d) {
            Edit(d, c.id)->clear();
            d.type(c.id, c.text);
            // Moves the focus off the bad field, so finding it there again proves that the refused
            // OK put it back.
            d.focus(ScreenLockCheckBox);
            d.click(platform::IdOk);
            EXPECT_TRUE(d.dialog()->isVisible());
            EXPECT_EQ(d.dialog()->focusWidget(), d.control(c.id));
            // The refused OK left the dialog open, so Cancel has to end it, which also makes
            // ShowSecurityDialog return false.
            d.click(platform::IdCancel);
        });
        EXPECT_FALSE(ShowSecurityDialog(nullptr, settings));
        ASSERT_EQ(driver_.messages().size(), 1u);
        EXPECT_EQ(driver_.messages()[0].text, c.message);
        EXPECT_EQ(driver_.messages()[0].caption, "Validator");
    }
}

TEST_F(SecurityDialogTest, ASettingsFileThatCannotBeWrittenIsTold) {
    // A file where the settings' directory should be: no rights make root fail.
    std::ofstream(config.file("kivrolen")) << "in the way";
    // Called directly, without a dialog, so the one message expected can only come from the failed
    // save.
    KeepSecuritySettings(nullptr, SecuritySettings{});
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, "The security settings cannot be saved to\r" + SettingsFile());
    EXPECT_EQ(driver_.messages()[0].caption, "ERROR");
}

}  // namespace
