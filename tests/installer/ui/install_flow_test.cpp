// The installer's windows from OK to the last message, driven through their buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/ui/install_dialog.h"
#include "installer/ui/installer_app.h"
#include "installer/ui/installer_colors.h"
#include "installer/ui/main_dialog.h"
#include "installer/ui/progress_bar.h"
#include "platform/ui/control_id.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/test_driver.h"

namespace {

using namespace installer;
using installer_testing::InstallerWorld;
using installer_testing::ReadText;
using installer_testing::WriteText;
using platform::MessageIcon;
using platform::MessageResult;
using testing_driver::DialogHandle;
using testing_driver::TestDriver;
namespace fs = std::filesystem;

// The closing message of an installation that was started in the install dialog but did not
// succeed. A missing manifest ends with a different text.
const char* const Failed = "Installation failed! Aborting the Installation program.";

// Each test gets its own distribution disk and home. A test first sets up its handler for the
// install dialog and any scripted answers, then calls pressOk, which returns once the whole run is
// over; messages and files are checked after that.
class InstallFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InstallInstallerServices()); }

    InstallFlowTest() {
        // The second line is the target offered in the dialog, followed by the group, the title, a
        // blank subdirectory, the program and the space needed. The three names after 1000 are the
        // files to copy, and they decide the progress steps tested below.
        WriteText(world.disk("FILES.DAT"),
                  "Kivrolen\r\nC:\\KIVBOOK\\\r\nTools\r\nMy Book\r\n\r\nkivrolen\r\n1000\r\n"
                  "kivrolen\r\nDATA.DA_\r\nkivrolen.hlp\r\n<<\r\n");
        WriteText(world.disk("kivrolen"), "program");
        // The header carries T, the letter that the underscore in DATA.DA_ replaces, so the file
        // arrives unpacked as DATA.DAT. The ten bytes of text need two flag bytes, one before the
        // first eight and one before the last two.
        WriteText(world.disk("DATA.DA_"), installer_testing::Szdd("empty book", 'T'));
        WriteText(world.disk("kivrolen.hlp"), "help");
    }

    // Presses OK in the main window; answers whether it then posted the quit message.
    bool pressOk() {
        MainDialog main(world.disk());
        EXPECT_TRUE(main.create());
        EXPECT_EQ(main.windowTitle(), "Installation Program");
        main.show();
        // The spy must be connected before the click, because the signal is sent while the click
        // is still being handled.
        QSignalSpy quit(&main, &MainDialog::quitPosted);
        QTest::mouseClick(qobject_cast<QAbstractButton*>(platform::FindControl(&main, platform::IdOk)), Qt::LeftButton);
        // Exactly one signal is wanted, so quitting twice counts as a failure too.
        return quit.count() == 1;
    }

    // The cast is unchecked, so this may be used only in handlers for INSTALL_DLG. The same holds
    // for the casts in Progress and Retype.
    static InstallDialog& Install(DialogHandle& dialog) { return *static_cast<InstallDialog*>(dialog.dialog()); }
    static int Progress(DialogHandle& dialog) {
        return static_cast<ProgressBar*>(dialog.control(InstallDialog::ProgressId))->value();
    }
    static void Retype(DialogHandle& dialog, const QString& target) {
        // The field starts out filled from the manifest; without clearing it, the typed target
        // would be mixed with the old one.
        static_cast<QLineEdit*>(dialog.control(InstallDialog::TargetId))->clear();
        dialog.type(InstallDialog::TargetId, target);
    }
    void expectLast(const std::string& text, const std::string& caption, MessageIcon icon) {
        // back() on an empty list is undefined, so the helper stops here if no box came up.
        ASSERT_FALSE(driver.messages().empty());
        EXPECT_EQ(driver.messages().back().text, text);
        EXPECT_EQ(driver.messages().back().caption, caption);
        EXPECT_EQ(driver.messages().back().icon, icon);
        // The closing box belongs to no window, while boxes raised from the open install dialog
        // have an owner.
        EXPECT_EQ(driver.messages().back().owner, nullptr);
    }

    InstallerWorld world;
    TestDriver driver;
};

TEST_F(InstallFlowTest, InstallsOneFilePerTickAndSaysWhereTheIconIs) {
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) {
        EXPECT_EQ(dialog.dialog()->windowTitle(), "Installer for Windows");
        EXPECT_EQ(dialog.text(InstallDialog::TargetId), "C:\\KIVBOOK\\");
        EXPECT_EQ(dialog.text(InstallDialog::MessageId),
                  "The program will be installed to the directory listed below. If you want to install the "
                  "program to a different directory than the one listed, change it now. Press Continue button to "
                  "proceed or Exit Installation button to abort the Installer.");
        EXPECT_EQ(Progress(dialog), 0);
        // A lower-case drive letter and no last backslash: the files must still arrive in BOOK
        // below the home folder.
        Retype(dialog, "c:\\BOOK");
        dialog.click(platform::IdOk);
        EXPECT_TRUE(Install(dialog).copying());
        EXPECT_EQ(dialog.dialog()->windowTitle(), "My Book");
        EXPECT_EQ(Progress(dialog), 4);
        // Three files make thirds, rounded: 33, 67 and 100. The fourth step finds the bar full and
        // leaves the dialog open and visible at 100, and only the fifth step, after the loop, ends
        // the copying.
        for (int expected : {33, 67, 100, 100}) {
            // The test calls the step itself, so the progress it expects after each file does not
            // depend on elapsed time.
            Install(dialog).copyStep();
            EXPECT_EQ(Progress(dialog), expected);
            EXPECT_TRUE(dialog.dialog()->isVisible());
        }
        Install(dialog).copyStep();
        EXPECT_FALSE(Install(dialog).copying());
    });
    EXPECT_TRUE(pressOk());
    expectLast("The application installed on your hard disk! Open Program Manager and double-click on the program "
               "icon in the Tools Group.",
               "INFORMATION", MessageIcon::Exclamation);
    // Only the closing box appeared, so a new target raised no question and the registration no
    // warning.
    EXPECT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(ReadText(world.home("BOOK/kivrolen")), "program");
    EXPECT_EQ(ReadText(world.home("BOOK/DATA.DAT")), "empty book");
    EXPECT_EQ(ReadText(world.home("BOOK/kivrolen.hlp")), "help");
    EXPECT_TRUE(fs::exists(world.dataHome() + "/applications/kivrolen-Tools-My_20Book.desktop"));
}

// Both windows as a screen reader sees them, the progress bar with its percentage.
TEST_F(InstallFlowTest, EveryOperableControlOfBothWindowsHasARoleANameAndItsActions) {
    {
        // The block destroys this window before pressOk makes one of its own.
        MainDialog main(world.disk());
        ASSERT_TRUE(main.create());
        main.show();
        const std::vector<std::string> faults = testing_support::AccessibilityFaults(&main);
        // An empty list means success; the joined faults are printed so that a failure names the
        // controls concerned.
        EXPECT_TRUE(faults.empty()) << testing_support::Joined(faults);
    }
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) {
        const std::vector<std::string> faults = testing_support::AccessibilityFaults(dialog.dialog());
        EXPECT_TRUE(faults.empty()) << testing_support::Joined(faults);
        QAccessibleInterface* target = QAccessible::queryAccessibleInterface(dialog.control(InstallDialog::TargetId));
        EXPECT_EQ(target->text(QAccessible::Name), "TARGET DIRECTORY");
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(dialog.control(InstallDialog::ProgressId));
        EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
        EXPECT_EQ(bar->text(QAccessible::Name), "Installation Progress");
        // Nothing has been started yet, so the value is 0 and is read out with its percent sign.
        EXPECT_EQ(bar->text(QAccessible::Value), "0%");
        // The handler has to end the dialog, since pressOk waits for it.
        dialog.click(platform::IdCancel);
    });
    EXPECT_TRUE(pressOk());
}

TEST_F(InstallFlowTest, ExitInstallationBeforeStartingFails) {
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) { dialog.click(platform::IdCancel); });
    EXPECT_TRUE(pressOk());
    ASSERT_EQ(driver.messages().size(), 1u);
    expectLast(Failed, "INFO", MessageIcon::Stop);
    // The offered directory is made only after Continue, so leaving earlier leaves no trace on the
    // drive.
    EXPECT_FALSE(fs::exists(world.home("KIVBOOK")));
}

TEST_F(InstallFlowTest, ExitInstallationStopsTheCopying) {
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) {
        dialog.click(platform::IdOk);
        // One step copies one file, in the order of the manifest: kivrolen is done and DATA.DA_
        // would be next.
        Install(dialog).copyStep();
        dialog.click(platform::IdCancel);
        EXPECT_FALSE(Install(dialog).copying());
    });
    EXPECT_TRUE(pressOk());
    expectLast(Failed, "INFO", MessageIcon::Stop);
    // Stopping does not undo what was copied; the first file stays in the target.
    EXPECT_TRUE(fs::exists(world.home("KIVBOOK/kivrolen")));
    EXPECT_FALSE(fs::exists(world.home("KIVBOOK/DATA.DAT")));
}

TEST_F(InstallFlowTest, AFloppyTargetEndsTheInstallation) {
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) {
        Retype(dialog, "A:\\BOOK");
        // No second click follows: an invalid target closes the dialog by itself, unlike a Cancel
        // to the question about an existing directory.
        dialog.click(platform::IdOk);
    });
    EXPECT_TRUE(pressOk());
    ASSERT_EQ(driver.messages().size(), 2u);
    EXPECT_EQ(driver.messages()[0].text, "Invalid disk drive letter!");
    // The refusal appears while the install dialog is still open and so has an owner; the closing
    // message does not.
    EXPECT_NE(driver.messages()[0].owner, nullptr);
    expectLast(Failed, "INFO", MessageIcon::Stop);
}

TEST_F(InstallFlowTest, CancelToTheExistingDirectoryKeepsTheDialogOpen) {
    fs::create_directories(world.home("KIVBOOK"));
    // This is the name that DATA.DA_ unpacks to, so the copying runs into a file the user already
    // has.
    WriteText(world.home("KIVBOOK/DATA.DAT"), "my passwords");
    // Cancel answers the first press of Continue and Ok the second. In the other order copying
    // would start at once and the checks on the open dialog would fail.
    driver.answerMessages({MessageResult::Cancel, MessageResult::Ok});
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) {
        dialog.click(platform::IdOk);
        EXPECT_TRUE(dialog.dialog()->isVisible());
        EXPECT_FALSE(Install(dialog).copying());
        EXPECT_EQ(dialog.text(InstallDialog::TargetId), "C:\\KIVBOOK\\");
        // Continue again, this time going on into the existing directory.
        dialog.click(platform::IdOk);
        while (Install(dialog).copying()) Install(dialog).copyStep();
    });
    EXPECT_TRUE(pressOk());
    // Two questions, one for each press of Continue, and the closing message.
    ASSERT_EQ(driver.messages().size(), 3u);
    EXPECT_EQ(driver.messages()[0].caption, "INFO");
    EXPECT_EQ(driver.messages()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(driver.messages()[2].caption, "INFORMATION");
    // The existing file keeps its content while the missing ones are added, as the question
    // promises.
    EXPECT_EQ(ReadText(world.home("KIVBOOK/DATA.DAT")), "my passwords");
    EXPECT_EQ(ReadText(world.home("KIVBOOK/kivrolen")), "program");
}

TEST_F(InstallFlowTest, CopyingGoesWhereContinueWasPressed) {
    driver.onDialog("INSTALL_DLG", [](DialogHandle& dialog) {
        dialog.click(platform::IdOk);
        // The edit comes after Continue, when the target has already been taken over; the copying
        // must not read the field again.
        Retype(dialog, "C:\\ELSE");
        while (Install(dialog).copying()) Install(dialog).copyStep();
    });
    EXPECT_TRUE(pressOk());
    EXPECT_TRUE(fs::exists(world.home("KIVBOOK/kivrolen.hlp")));
    EXPECT_FALSE(fs::exists(world.home("ELSE")));
}

TEST_F(InstallFlowTest, AMenuThatCannotBeWrittenStillInstalls) {
    fs::remove_all(world.dataHome());
    // With a plain file in place of the data folder no menu entry can be written. Drive C: is the
    // home folder, so KIVBOOK can still be made and filled.
    WriteText(world.dataHome(), "");
    // Kept only to compare with the owner of the warning. The dialog may be gone by then, so the
    // pointer must not be followed.
    QDialog* installDialog = nullptr;
    driver.onDialog("INSTALL_DLG", [&installDialog](DialogHandle& dialog) {
        installDialog = dialog.dialog();
        dialog.click(platform::IdOk);
        while (Install(dialog).copying()) Install(dialog).copyStep();
    });
    EXPECT_TRUE(pressOk());
    // The warning comes first and then the message of success: a failed registration does not fail
    // the installation.
    ASSERT_EQ(driver.messages().size(), 2u);
    EXPECT_EQ(driver.messages()[0].caption, "WARNING");
    EXPECT_EQ(driver.messages()[0].owner, installDialog);
    expectLast("The application installed on your hard disk! Open Program Manager and double-click on the program "
               "icon in the Tools Group.",
               "INFORMATION", MessageIcon::Exclamation);
}

// A target that exists but cannot be written: the user hears that the files could not
// be copied, the installation fails, and no menu entry points at a missing program.
TEST_F(InstallFlowTest, ATargetThatCannotBeWrittenFailsAndRegistersNothing) {
    fs::create_directories(world.home("LOCKED"));
    // Everyone may list and enter the directory but nobody may write to it, so it passes as an
    // existing target and fails only when the first file is copied.
    fs::permissions(world.home("LOCKED"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The disk stays readable to the ordinary user the installer runs as.
    const auto readable = [](const fs::path& path) {
        // The add option keeps the bits already set; without it the owner's own rights would be
        // replaced.
        fs::permissions(path, fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    };
    // The parent of the home folder is the test's root. A user who may not enter it could reach
    // neither the disk nor the home below.
    readable(fs::path(world.home()).parent_path());
    readable(world.disk());
    for (const auto& entry : fs::directory_iterator(world.disk())) readable(entry.path());
    // Root may write despite missing permission bits, so the expected error depends on running as
    // an ordinary user. The permission changes come before this because only a file's owner or
    // root may make them.
    testing_support::AsOrdinaryUser ordinary;
    driver.onDialog("INSTALL_DLG", [this](DialogHandle& dialog) {
        Retype(dialog, "C:\\LOCKED");
        // LOCKED already exists, so Continue asks first; the answer has to be in place before the
        // click.
        driver.answerMessages({MessageResult::Ok});  // install into the existing directory
        dialog.click(platform::IdOk);
        while (Install(dialog).copying()) Install(dialog).copyStep();
    });
    EXPECT_TRUE(pressOk());
    // The question about the existing directory, the copy error and the closing failure, in that
    // order.
    ASSERT_EQ(driver.messages().size(), 3u);
    EXPECT_EQ(driver.messages()[1].text, "Cannot copy the files to the directory C:\\LOCKED\\!\r" +
                                             world.home("LOCKED/kivrolen") +
                                             " could not be written: Permission denied");
    EXPECT_EQ(driver.messages()[1].caption, "ERROR");
    EXPECT_EQ(driver.messages()[1].icon, MessageIcon::Stop);
    expectLast(Failed, "INFO", MessageIcon::Stop);
    // No partly written file may remain either.
    EXPECT_TRUE(fs::is_empty(world.home("LOCKED")));
    EXPECT_FALSE(fs::exists(world.dataHome() + "/applications/kivrolen-Tools-My_20Book.desktop"));
    EXPECT_FALSE(fs::exists(world.configHome() + "/menus/applications-merged/kivrolen-Tools.menu"));
}

TEST_F(InstallFlowTest, AMissingManifestEndsTheInstaller) {
    fs::remove(world.disk("FILES.DAT"));
    EXPECT_TRUE(pressOk());
    // No handler is registered for the install dialog, because the manifest is read first and its
    // failure ends the program with this one message.
    ASSERT_EQ(driver.messages().size(), 1u);
    expectLast("Corrupted or missing file!", "ERROR", MessageIcon::Stop);
}

TEST_F(InstallFlowTest, CancelOrEscEndsTheInstaller) {
    // The second round sends a real Esc key, the first gives the Cancel command directly; both
    // must quit once and without a message.
    for (const bool esc : {false, true}) {
        MainDialog main(world.disk());
        ASSERT_TRUE(main.create());
        main.show();
        QSignalSpy quit(&main, &MainDialog::quitPosted);
        if (esc) QTest::keyClick(&main, Qt::Key_Escape);
        else main.command(platform::IdCancel);
        EXPECT_EQ(quit.count(), 1) << esc;
        EXPECT_TRUE(driver.messages().empty());
    }
}

TEST(ProgressBarTest, PaintsNavyUpToTheValueOnWhite) {
    ProgressBar bar(nullptr);
    bar.resize(200, 10);
    bar.setValue(50);
    const QImage image = bar.grab().toImage();
    // Half of 200 pixels is 100, so columns 0 to 99 are navy and column 100 is the first white
    // one. Testing both neighbours catches an error of one pixel either way.
    EXPECT_EQ(image.pixelColor(99, 5), ProgressNavy);
    EXPECT_EQ(image.pixelColor(100, 5), QColor(Qt::white));
    bar.setValue(0);
    // At 0 not even the first column may be painted.
    EXPECT_EQ(bar.grab().toImage().pixelColor(0, 5), QColor(Qt::white));
    bar.setValue(100);
    // The last pixel in the bottom corner shows that a full bar covers the whole width and height
    // with no border left.
    EXPECT_EQ(bar.grab().toImage().pixelColor(199, 9), ProgressNavy);
}

}  // namespace
