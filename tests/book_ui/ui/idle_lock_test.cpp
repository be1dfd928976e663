/*
 * Exercises the idle lock against a real main window, with scripted dialog handlers standing in
 * for the user. Each start builds a 40-record book on disk, opens it in the window and only then
 * gives it a password key. The tests bring on the lock by the idle delay, by a direct call or by a
 * screen saver signal, then look at the window, the in-memory key and a fresh read of the data
 * file. Handlers are registered before the action that opens their dialog, and the lock is made
 * last because it points at the window.
 */
#include "book_ui/idle_lock.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>

#include "book_ui/detail_window.h"
#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_window.h"
#include "core/book_options.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "platform/ui/program_close.h"
#include "program/program_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;
using namespace std::chrono_literals;
using platform::MessageResult;
using testing_driver::DialogHandle;

// The wrong entries further down differ from this by letter case or a trailing space alone, so
// they show that the comparison is exact.
constexpr const char* Password = "Open sesame";

class IdleLockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    // A book of 40 records ("Site 00"...) protected by a cheap key, open in the
    // program's window.
    void Start() {
        state = std::make_unique<program::ProgramState>();
        close = std::make_unique<platform::ProgramClose>();
        core::RegisterCoreStoredTypes();
        // A folder whose lists were sealed holds a book with a password: a start on a
        // readable one would ask for it again.
        for (const char* list : {"LIST1.cmb", "LIST2.cmb"}) std::filesystem::remove(dir.file(list));
        {
            core::CardFile book(true, false, 1);
            book.FileName = dir.file("DATA.dat");
            book.SetKeyRange(1, 1);
            for (int i = 0; i < 40; ++i) {
                auto record = std::make_unique<core::CardRecord>();
                // Pads to two digits, so record 7 is "Site 07" and record 31 is "Site 31": the
                // number in a name equals the record's index.
                const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
                record->Fields = {"95/12/31", "Site " + n, "", "", "", "", "", "", "", ""};
                ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
            }
            EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        }
        frame = std::make_unique<MainWindow>("Kivrolen");
        ASSERT_TRUE(frame->setupWindow());
        toc = frame->child();
        // Set after the window has opened the file, so that opening raises no password prompt;
        // from here on the open book counts as protected.
        core::BookPassword().PasswordRequired = true;
        core::BookPassword().Key = core::BookKey::Make(core::SecureText(Password), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                       crypto_pwhash_argon2id_MEMLIMIT_MIN);
        ASSERT_TRUE(core::BookPassword().Key);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // Tears down in the reverse order of Start, the lock first because it holds a plain pointer to
    // the frame. Resetting an empty pointer does nothing, so TearDown may follow a test that has
    // already called this. The toc pointer is stale until the next Start.
    void Stop() {
        lock.reset();
        frame.reset();
        close.reset();
        state.reset();
    }

    // Both settings are passed as callables that outlive this call, hence the captures by value.
    void MakeLock(std::chrono::milliseconds delay, bool onScreenLock = true) {
        lock = std::make_unique<IdleLock>(frame.get(), [delay] { return delay; }, [onScreenLock] { return onScreenLock; });
    }

    // The Locked Destinations a fresh read of the data file finds, with the password.
    std::vector<std::string> NamesOnDisk() {
        core::ScopedPasswordEntry entry([] { return std::optional<core::SecureText>(core::SecureText(Password)); });
        // Another book's load would clear the open book's password state: keep it.
        std::optional<core::BookKey> key = std::move(core::BookPassword().Key);
        const bool required = core::BookPassword().PasswordRequired;
        std::vector<std::string> names;
        {
            core::CardFile book(true, false, 1);
            book.FileName = dir.file("DATA.dat");
            EXPECT_TRUE(testing_support::Loaded(book.Load()));
            // Field 1 holds the "Site NN" name, and names keep record order, so an index here is a
            // record index.
            for (int i = 0; i < book.Records.Count(); ++i) names.push_back(book.Records.At(i).Field(1));
        }
        core::BookPassword().Key = std::move(key);
        core::BookPassword().PasswordRequired = required;
        return names;
    }

    static void TypeInto(DialogHandle& prompt, const char* text) {
        prompt.type(core::EnterPasswordEdit, text);
        prompt.click(platform::IdOk);
    }

    // Shared by every Start within one test, so files from an earlier case are still there when
    // the next one begins.
    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    std::unique_ptr<program::ProgramState> state;  // each start a program of its own
    std::unique_ptr<platform::ProgramClose> close;
    std::unique_ptr<MainWindow> frame;
    TocWindow* toc = nullptr;
    std::unique_ptr<IdleLock> lock;
};

// The lock comes with a dialog open over the detail pages; the right password brings
// back the spread and the pages on the same records.
TEST_F(IdleLockTest, LocksAfterTheDelayAndTheRightPasswordRestoresEverything) {
    toc->command(110);  // PgDn: the second spread
    ASSERT_EQ(toc->topIndex(), 28);
    bool keyWiped = false, windowHidden = false;
    std::vector<std::string> onDiskWhileLocked;
    int reopenedAt = -1;
    driver.onDialog("DETAIL_DLG", [&](DialogHandle& pages) {
        // The new text is left in the edit control and nothing in the test saves it, so finding it
        // on disk shows that locking wrote it back.
        qobject_cast<QLineEdit*>(pages.control(207))->setText("Site 31 renamed");
        driver.onDialog("CALENDAR", [&](DialogHandle&) {
            driver.onDialog("ENTERPASS_DLG", [&](DialogHandle& prompt) {
                // Sampled while the prompt is open, because the key and the window are back once
                // the password is accepted.
                keyWiped = !core::BookPassword().Key.has_value();
                windowHidden = !frame->isVisible();
                onDiskWhileLocked = NamesOnDisk();
                TypeInto(prompt, Password);
            });
            driver.onDialog("DETAIL_DLG", [&](DialogHandle& again) {
                reopenedAt = qobject_cast<DetailWindow*>(again.dialog())->firstIndex();
                again.click(144);
            });
            // Made only now, with the calendar already open, so the 50 ms cannot run out before
            // both dialogs are up.
            MakeLock(50ms);  // the lock starts while nothing is typed
        });
        pages.click(142);  // the calendar, over the pages
    });
    // The offset counts from the top of the spread: 28 + 2 = 30.
    toc->command(160 + 2);  // record 30: the pages show 30 and 31
    // Runs the event loop for up to about 3 seconds (300 waits of 10 ms) and stops early once the
    // reopened pages have replaced the -1.
    for (int wait = 0; wait < 300 && reopenedAt < 0; ++wait) QTest::qWait(10);

    EXPECT_TRUE(keyWiped);
    EXPECT_TRUE(windowHidden);
    ASSERT_EQ(onDiskWhileLocked.size(), 40u);
    EXPECT_EQ(onDiskWhileLocked[31], "Site 31 renamed");  // written back, then saved
    EXPECT_EQ(reopenedAt, 30);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(toc->topIndex(), 28);
    EXPECT_TRUE(core::BookPassword().Key.has_value());
    EXPECT_FALSE(lock->locked());
    EXPECT_FALSE(close->requested());
    EXPECT_TRUE(driver.allDialogsSeen());
}

TEST_F(IdleLockTest, ThreeWrongPasswordsOrEscEndTheProgramWithTheBookSaved) {
    struct Case {
        const char* name;
        std::vector<const char*> typed;  // null: Esc
        // Message boxes expected: one for each wrong password, none for Esc.
        std::size_t boxes;
    };
    const Case cases[] = {
        {"three wrong", {"wrong", "open sesame", "Open sesame "}, 3},
        {"Esc", {nullptr}, 0},
    };
    Stop();  // each case starts a program of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // The driver outlives each case, so messages left from the one before would upset the
        // count.
        driver.clearMessages();
        // Changed in memory only; the read from disk at the end finds it only if locking saved the
        // book.
        toc->book().Records.At(0).Fields[1] = "Site 00 changed";
        for (const char* text : c.typed) {
            // One handler per attempt. The text is captured by value because the handler runs
            // after this loop has moved on.
            driver.onDialog("ENTERPASS_DLG", [text](DialogHandle& prompt) {
                if (text == nullptr) prompt.press(Qt::Key_Escape);
                else TypeInto(prompt, text);
            });
        }
        // An hour keeps the idle timer out of the way, so the direct call is what locks.
        MakeLock(1h);
        lock->lock();
        for (int wait = 0; wait < 300 && !close->requested(); ++wait) QTest::qWait(10);
        EXPECT_TRUE(close->requested());
        EXPECT_TRUE(driver.allDialogsSeen());
        // Must stop the test on a mismatch, since back() on an empty list is undefined.
        ASSERT_EQ(driver.messages().size(), c.boxes);
        if (c.boxes > 0) {
            EXPECT_EQ(driver.messages().back().text, "Incorrect PASSWORD!\rThe book is saved. Kivrolen ends.");
        }
        EXPECT_TRUE(toc->book().NoSave);  // the exit writes nothing without the key
        EXPECT_EQ(NamesOnDisk().front(), "Site 00 changed");
        Stop();
    }
}

TEST_F(IdleLockTest, OnlyABookWithAPasswordLocksAndTheScreenLockFollowsItsSetting) {
    struct Case {
        const char* name;
        bool password;
        bool onScreenLock;
        bool locks;
    };
    const Case cases[] = {
        {"screen lock, setting on", true, true, true},
        {"screen lock, setting off", true, false, false},
        {"no password", false, true, false},
    };
    Stop();  // each case starts a program of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Removes the password Start has just set, leaving the same book unprotected.
        if (!c.password) core::ClearBookPassword();
        bool prompted = false;
        if (c.locks) {
            driver.onDialog("ENTERPASS_DLG", [&](DialogHandle& prompt) {
                prompted = true;
                TypeInto(prompt, Password);
            });
        }
        MakeLock(1h, c.onScreenLock);
        lock->screenSaverActive(true);
        // Leaves time for the prompt to appear and be answered, and in the cases that must not
        // lock, for an unwanted one to show up.
        QTest::qWait(100);
        EXPECT_EQ(prompted, c.locks);
        // Holds for all three cases: the lock was either opened again by the right password or
        // never came on.
        EXPECT_FALSE(lock->locked());
        EXPECT_TRUE(frame->isVisible());
        Stop();
    }
}

}  // namespace
