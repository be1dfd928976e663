// The window program on a book with a password: records typed on the detail pages
// leave nothing readable in the folder or the settings, and the lock holds no record.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>

#include "book_ui/idle_lock.h"
#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/summary_button.h"
#include "book_ui/toc_window.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "entry_aids/pick_list.h"
#include "finding/filters.h"
#include "finding/search.h"
#include "platform/ui/program_close.h"
#include "platform/ui/secret_clipboard.h"
#include "program/program_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/text_in_files.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;
using testing_driver::DialogHandle;

// SetUp derives the book's key from this text and the unlock prompt is answered with it, so the
// two must stay the same.
constexpr const char* Password = "Window Secret";
// Typed in the order Type, Category, Notes, which land in fields 2, 3 and 9 of the record. They
// must be strings that no ordinary file in the folder or the settings would hold, since one chance
// match fails the search.
const std::vector<std::string> Texts = {"Zanzibar Platinum", "Quokka Holdings", "Marmalade Cipher Notes"};

// Puts a one-record book on disk, opens the main window on it and then sets a password. Each test
// calls TypeRecord first, so the distinctive texts enter the program only after the key exists.
class SealedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override {
        state = std::make_unique<program::ProgramState>();
        close = std::make_unique<platform::ProgramClose>();
        core::RegisterCoreStoredTypes();
        {
            // The block ends this book's life before the window is made, so the window depends on
            // the saved file alone.
            core::CardFile book(true, false, 1);
            book.FileName = dir.file("DATA.dat");
            auto record = std::make_unique<core::CardRecord>();
            record->Fields = {"95/12/31", "Site", "", "", "", "", "", "", "", ""};
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
            EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        }
        frame = std::make_unique<MainWindow>("Kivrolen");
        ASSERT_TRUE(frame->setupWindow());
        toc = frame->child();
        // The password comes into force only now, after setupWindow has run, so opening the window
        // does not depend on it.
        core::BookPassword().PasswordRequired = true;
        // The MIN limits are libsodium's lowest Argon2id costs, which keeps the key derivation
        // short for every test.
        core::BookPassword().Key = core::BookKey::Make(core::SecureText(Password), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                       crypto_pwhash_argon2id_MEMLIMIT_MIN);
        ASSERT_TRUE(core::BookPassword().Key);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    // The lock was built on a plain pointer to the frame, so it goes first; the program state goes
    // last. Resetting a pointer that is already empty does nothing, which matters because one test
    // destroys the frame itself.
    void TearDown() override {
        lock.reset();
        frame.reset();
        close.reset();
        state.reset();
    }

    // Types the distinctive texts into the first record's Type, Category and Notes.
    void TypeRecord() {
        // The handler has to be in place before the command below, because the dialog opens and is
        // answered while that command runs.
        driver.onDialog("DETAIL_DLG", [](DialogHandle& pages) {
            qobject_cast<QComboBox*>(pages.control(208))->setEditText(QString::fromStdString(Texts[0]));
            qobject_cast<QComboBox*>(pages.control(210))->setEditText(QString::fromStdString(Texts[1]));
            qobject_cast<QPlainTextEdit*>(pages.control(222))->setPlainText(QString::fromStdString(Texts[2]));
            pages.click(144);
        });
        toc->command(160);
        ASSERT_TRUE(driver.allDialogsSeen());
        // Shows that the typed text reached the record; without this a later search for it could
        // pass because it was never there.
        ASSERT_EQ(toc->book().Records.At(0).Field(2), Texts[0]);
        ASSERT_EQ(toc->book().Records.At(0).Field(9), Texts[2]);
    }

    // Declared first and so destroyed last, after every member that might still use the folder.
    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    std::unique_ptr<program::ProgramState> state;
    std::unique_ptr<platform::ProgramClose> close;
    std::unique_ptr<MainWindow> frame;
    // Borrowed from the frame, so it must not be used after frame.reset().
    TocWindow* toc = nullptr;
    std::unique_ptr<IdleLock> lock;
};

TEST_F(SealedWindowTest, NothingOfARecordIsReadableInTheFolderOrTheSettings) {
    TypeRecord();
    // The exit saves everything: options, colours, lists, the book.
    frame.reset();
    std::vector<std::string> searched = {dir.path()};
    // The settings folder is searched only when the variable is set and the folder exists;
    // otherwise the book's folder is searched alone.
    if (const char* config = getenv("XDG_CONFIG_HOME"); config != nullptr && std::filesystem::exists(config)) {
        searched.emplace_back(config);
    }
    // Proves that the exit did write the lists, so an empty search result cannot come from nothing
    // having been saved.
    ASSERT_TRUE(std::filesystem::exists(dir.file("LIST1.cmb")));
    for (const std::string& text : Texts) {
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the files that hold the text.
        EXPECT_EQ(testing_support::FilesHoldingText(searched, text), std::vector<std::string>{}) << text;
    }
}

// While locked the program holds no record, no text from one and no copy of one on the
// clipboard; the password brings the book back from the file.
TEST_F(SealedWindowTest, TheLockDropsEveryRecordAndTheUnlockReadsThemAgain) {
    TypeRecord();
    // The search text and the clipboard are filled beforehand, so finding them cleared at the
    // prompt means the lock did it.
    finding::CurrentSearch().SearchText = Texts[0];
    platform::ProgramClipboard().copySecret(QString::fromStdString(Texts[1]));
    bool dropped = false;
    // Runs while the password prompt is up, the one moment at which the locked state can be
    // examined. It then types the password, which lets the wait below end.
    driver.onDialog("ENTERPASS_DLG", [&](DialogHandle& prompt) {
        EXPECT_EQ(toc->book().Records.Count(), 0);
        EXPECT_TRUE(finding::CurrentSearch().SearchText.empty());
        EXPECT_FALSE(finding::HasHiddenRecords());
        for (int list = 1; list <= 2; ++list) {
            EXPECT_TRUE(entry_aids::PickListNumber(list).allItems.empty());
            EXPECT_TRUE(entry_aids::PickListNumber(list).selectedItems.empty());
        }
        for (SummaryButton* button : toc->findChildren<SummaryButton*>()) EXPECT_EQ(button->columns(), nullptr);
        EXPECT_NE(QApplication::clipboard()->text(), QString::fromStdString(Texts[1]));
        EXPECT_FALSE(core::BookPassword().Key);
        dropped = true;
        prompt.type(core::EnterPasswordEdit, Password);
        prompt.click(platform::IdOk);
    });
    // The hour keeps the idle time from running out during the test; the lock is set off by the
    // explicit call instead.
    lock = std::make_unique<IdleLock>(frame.get(), [] { return std::chrono::hours(1); }, [] { return true; });
    lock->lock();
    // Waits up to 300 times 10 ms, about three seconds, with events running so that the prompt can
    // appear. Testing dropped as well keeps the loop from ending before the prompt has been
    // answered.
    for (int wait = 0; wait < 300 && (lock->locked() || !dropped); ++wait) QTest::qWait(10);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(lock->locked());
    ASSERT_EQ(toc->book().Records.Count(), 1);
    // SetUp saved this field empty, so finding the typed text here shows that it was written to
    // the file before the records were dropped.
    EXPECT_EQ(toc->book().Records.At(0).Field(3), Texts[1]);
    EXPECT_FALSE(toc->book().NoSave);
    EXPECT_TRUE(core::BookPassword().Key);
    EXPECT_TRUE(entry_aids::PickListNumber(1).allItems.count(Texts[0]));
    EXPECT_TRUE(entry_aids::PickListNumber(2).selectedItems.count(Texts[1]));
    EXPECT_NE(toc->findChildren<SummaryButton*>().front()->columns(), nullptr);
}

}  // namespace
