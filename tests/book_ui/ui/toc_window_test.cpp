/*
 * Drives the program's real main window on book files in a temporary directory and checks what it
 * shows and what it writes. Open writes a DATA.dat, builds the frame and keeps its child window in
 * toc; the tests then send numbered commands to toc, press keys or mouse buttons, or work the
 * pop-up menu through RunQuickMenu. A dialog or message box holds up the call that opens it, so
 * its handler or answer is given to the TestDriver before that call. Results are read from control
 * texts, from the records in memory, or from the data file loaded afresh by NamesOnDisk.
 */
#include "book_ui/program_services.h"
#include "book_ui/toc_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "appearance/color_scheme.h"
#include "book_ui/main_window.h"
#include "book_ui/summary_button.h"
#include "core/book_options.h"
#include "core/card_file.h"
#include "platform/book_lock.h"
#include "core/data_file_format.h"
#include "entry_aids/ui/date_edit.h"
#include "tests/support/file_bytes.h"
#include "entry_aids/pick_list.h"
#include "platform/ui/control_id.h"
#include "platform/ui/control_text.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/shade_control.h"
#include "platform/ui/window_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;
using platform::MessageResult;

// Writes a book of `count` records: record i has the Date "95/12/<i>" style stored
// dates in ascending order and the Locked Destination "Site <i>".
void WriteBook(const std::string& path, int count) {
    core::CardFile book(true, false, 1);
    book.FileName = path;
    book.SetKeyRange(0, 0);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<core::CardRecord>();
        // Two digits for 0 to 99 only; with 90 + i / 336 as the year this holds for i below 3360.
        auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
        // A month takes 28 records and a year 336 (12 times 28), so each date exists and the dates
        // ascend with i: 27 gives 90/01/28, 28 gives 90/02/01 and 336 gives 91/01/01.
        const std::string date = two(90 + i / 336) + "/" + two(1 + (i / 28) % 12) + "/" + two(1 + i % 28);
        // Ten fields in stored order. Tests count on the positions (1 is the Locked Destination, 4
        // the user name) and on fields 6 to 8 being empty.
        record->Fields = {date, "Site " + std::to_string(i), "Online", "Bank", "user" + std::to_string(i),
                          "pw", "", "", "", "note"};
        // A failure here returns from WriteBook alone, before the save; the calling test goes on.
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
}

// Each test gets a fresh directory and driver, and no window until it calls Open, which leaves
// room to set options or write further books first.
class TocWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    // Runs before each test, so the types are registered before WriteBook saves a book or the
    // window loads one.
    void SetUp() override { core::RegisterCoreStoredTypes(); }

    // Opens the program's window on a DATA.dat of `count` records.
    void Open(int count) {
        // The book must be on disk before setupWindow, since its records are expected in toc as
        // soon as Open returns.
        WriteBook(dir.file("DATA.dat"), count);
        // The new window is built before the assignment destroys an old one, so tests that open
        // twice reset the frame first.
        frame = std::make_unique<MainWindow>("Kivrolen");
        ASSERT_TRUE(frame->setupWindow());
        // Borrowed from the frame: after frame.reset() the pointer must not be used until the next
        // Open.
        toc = frame->child();
    }

    // The 28 summary buttons have the ids 160 to 187, so k runs from 0 to 27. The cast gives null
    // for another kind of control, and callers use the result unchecked.
    SummaryButton* Button(int k) const {
        return qobject_cast<SummaryButton*>(platform::FindControl(toc, 160 + k));
    }
    QString FirstColumn(int k) const { return Button(k)->firstColumnText(); }
    QString Label(int id) const { return platform::ControlText(platform::FindControl(toc, id)); }
    bool Enabled(int id) const { return platform::FindControl(toc, id)->isEnabled(); }

    // Members are destroyed in reverse order, so the window goes while the driver and the
    // directory still exist.
    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    std::unique_ptr<MainWindow> frame;
    TocWindow* toc = nullptr;
};

// Opens the menu of a button and runs `actions` on it. The button must hold a record, because a
// blank one opens no menu for the timer to find.
void RunQuickMenu(TocWindow* toc, int buttonId, const std::function<void(QMenu*)>& actions) {
    // Queued first, since showQuickMenu does not return while the menu is open; the menu's own
    // event loop then runs this. The captured references stay valid because the call is still in
    // progress.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        actions(menu);
        // Closing the menu is what lets showQuickMenu return. An item triggered by `actions` may
        // leave it open or closed.
        if (menu->isVisible()) menu->close();
    });
    toc->showQuickMenu(buttonId, QPoint(10, 10));
}

TEST_F(TocWindowTest, SpreadPagingAndPageNumbers) {
    struct Case {
        int records;
        int command;       // 0: just opened
        int top;           // record expected on button 160, -1: blank
        const char* left;  // page numbers
        const char* right;
        bool pgUp, pgDn;
    };
    // A spread shows 28 records on two pages, so the last one starts at the largest multiple of 28
    // below the record count: 60 records give 56, the third spread, with pages 5 and 6.
    const Case cases[] = {
        {28, 0, 0, "   1", "   2", false, false},
        {29, 0, 0, "   1", "   2", false, true},
        {29, 123, 28, "   3", "   4", true, false},
        {29, 110, 28, "   3", "   4", true, false},
        {60, 123, 56, "   5", "   6", true, false},
        {0, 123, -1, "   1", "   2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, command " + std::to_string(c.command));
        Open(c.records);
        // Command 123 goes to the last spread and 110 to the next one; with 29 records both arrive
        // at record 28.
        if (c.command != 0) toc->command(c.command);
        EXPECT_EQ(Label(270), c.left);
        EXPECT_EQ(Label(271), c.right);
        EXPECT_EQ(Enabled(111), c.pgUp);
        EXPECT_EQ(Enabled(110), c.pgDn);
        if (c.top < 0) {
            // A blank button has no columns at all, which tells it from a record whose texts are
            // empty.
            EXPECT_EQ(Button(0)->columns(), nullptr);
        } else {
            EXPECT_EQ(FirstColumn(0), QString("Site %1").arg(c.top));
        }
        if (c.records == 29 && c.command == 123) {
            // Record 28 is alone on its spread, so the other 27 buttons must have lost the records
            // of the first spread.
            for (int k = 1; k < 28; ++k) EXPECT_EQ(Button(k)->columns(), nullptr) << k;
        }
        // Ends this window before the next case writes DATA.dat anew.
        frame.reset();
    }
}

// Only the close path saves at the close: a window that goes without it writes no
// file, and one closed writes its files once, nothing more when it goes.
TEST_F(TocWindowTest, OnlyCloseBookSavesAndTheWindowWritesNothingWhenItGoes) {
    const char* const sideFiles[] = {"kivrolen.opt", "color.lst", "LIST1.cmb", "LIST2.cmb"};
    Open(3);
    const testing_support::Bytes book = testing_support::ReadFileBytes(dir.file("DATA.dat"));
    // Destroys the window without closeBook; the book must stay byte for byte as Open wrote it.
    frame.reset();
    for (const char* name : sideFiles) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_EQ(testing_support::ReadFileBytes(dir.file("DATA.dat")), book);

    Open(3);
    // closeBook answers non-null when it closes the book and null when called again.
    EXPECT_NE(toc->closeBook(), nullptr);
    for (const char* name : sideFiles) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(name))) << name;
        // Removed so that a file found at the end can only have been written by the second
        // closeBook or by the window's destruction.
        std::filesystem::remove(dir.file(name));
    }
    EXPECT_EQ(toc->closeBook(), nullptr);
    frame.reset();
    for (const char* name : sideFiles) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
}

TEST_F(TocWindowTest, DeletingTheOnlyRecordOfTheLastSpreadGoesBackOneSpread) {
    Open(29);
    toc->command(123);
    // Opening the menu and choosing nothing is enough: it makes button 160, here record 28, the
    // one that command 148 acts on.
    RunQuickMenu(toc, 160, [](QMenu*) {});
    // One answer for each of the two delete commands below, used in this order.
    driver.answerMessages({MessageResult::No, MessageResult::Yes});
    toc->command(148);  // No: nothing changes
    EXPECT_EQ(toc->book().Records.Count(), 29);
    toc->command(148);
    ASSERT_EQ(driver.messages().size(), 2u);
    EXPECT_EQ(driver.messages()[1].text, "Are you sure that you want to Delete the item?");
    EXPECT_EQ(driver.messages()[1].caption, "CONFIRM");
    EXPECT_EQ(driver.messages()[1].icon, platform::MessageIcon::Question);
    EXPECT_EQ(driver.messages()[1].owner, toc);
    EXPECT_EQ(toc->book().Records.Count(), 28);
    // With 28 records left a spread starting at 28 would be empty, so the window falls back to the
    // one starting at 0.
    EXPECT_EQ(toc->topIndex(), 0);
    EXPECT_EQ(Label(270), "   1");
    EXPECT_EQ(FirstColumn(0), "Site 0");
}

TEST_F(TocWindowTest, DeleteFromABlankButtonDoesNothing) {
    Open(3);
    toc->showQuickMenu(170, QPoint(10, 10));  // a blank button: no menu
    // No menu has picked a record, so the command does not even ask for confirmation.
    toc->command(148);
    EXPECT_TRUE(driver.messages().empty());
    EXPECT_EQ(toc->book().Records.Count(), 3);
}

TEST_F(TocWindowTest, DateShowsStoredInTheFirstColumnAndInTheDisplayFormatElsewhere) {
    // The options hold field indexes: the Date twice, then field 2. They are set before Open
    // because no later command refreshes the columns.
    core::CurrentOptions().ColumnFieldsOption = {0, 0, 2};
    core::CurrentOptions().DateFormat = 1;
    Open(1);
    const auto* columns = Button(0)->columns();
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->size(), 3u);
    // Both columns come from the same stored date, 90/01/01; the second shows it as month, day and
    // year.
    EXPECT_EQ((*columns)[0].text, "90/01/01");
    EXPECT_EQ((*columns)[1].text, "01/01/90");
    EXPECT_EQ((*columns)[2].text, "Online");
    EXPECT_EQ(Label(225), "Date");
    EXPECT_EQ(Label(229), "Type");
}

TEST_F(TocWindowTest, QuickRecordViewListsNineFieldsAndBlankButtonsShowNoMenu) {
    Open(2);
    // The menu's actions are read after showQuickMenu has returned, so the test relies on the menu
    // object outliving its time on screen.
    QMenu* shown = nullptr;
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown != nullptr) shown->close();
    });
    toc->showQuickMenu(161, QPoint(10, 10));
    ASSERT_NE(shown, nullptr);
    QMenu* quickView = nullptr;
    for (QAction* action : shown->actions()) {
        if (action->text() == "Quick Record View") quickView = action->menu();
    }
    ASSERT_NE(quickView, nullptr);
    QStringList lines;
    for (QAction* action : quickView->actions()) lines << action->text();
    // Record 1 is stored with the date 90/01/02. Its empty fields 6 to 8 show as single spaces,
    // and the tenth field, the note, is not listed.
    EXPECT_EQ(lines, (QStringList{"01/02/90", "Site 1", "Online", "Bank", "user1", "pw", " ", " ", " "}));

    bool popped = false;
    // Should a menu appear after all, this closes it, as an open one would hold up the test.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popped = true;
            popup->close();
        }
    });
    toc->showQuickMenu(165, QPoint(10, 10));
    // Without a menu no nested event loop has run the timer, so it runs here, while `popped` is
    // still in scope.
    QApplication::processEvents();
    EXPECT_FALSE(popped);
}

// Runs the pop-up menu of a summary button; `actions` runs on the menu once it shows
// and the menu is closed afterwards if still open.
QAction* MenuItem(QMenu* menu, const QString& text) {
    // Compares the whole text, with the & that marks the shortcut letter, and looks at the menu's
    // top level only.
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    // gtest's fatal macros need a void function, so the failure is recorded here and null goes
    // back to the caller.
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

TEST_F(TocWindowTest, PopupCopiesTheUserNamePlainlyAndThePasswordAsASecret) {
    Open(3);
    toc->book().Records.At(2).Fields[core::Password1Field].clear();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // KDE's clipboard history leaves out contents that carry this type with the value "secret". An
    // empty answer means that the copy was not marked.
    auto hint = [clipboard] {
        const QMimeData* data = clipboard->mimeData();
        return data != nullptr ? data->data("x-kde-passwordManagerHint") : QByteArray();
    };
    RunQuickMenu(toc, 161, [](QMenu* menu) { MenuItem(menu, "Copy &User Name")->trigger(); });
    EXPECT_EQ(clipboard->text(), "user1");
    EXPECT_TRUE(hint().isEmpty());
    RunQuickMenu(toc, 161, [](QMenu* menu) { MenuItem(menu, "Copy &Password")->trigger(); });
    EXPECT_EQ(clipboard->text(), "pw");
    EXPECT_EQ(hint(), "secret");

    // A record without Password 1 offers nothing to copy.
    bool enabled = true;
    // The state is read inside the callback, while the menu is open, and checked afterwards.
    RunQuickMenu(toc, 162, [&](QMenu* menu) { enabled = MenuItem(menu, "Copy &Password")->isEnabled(); });
    EXPECT_FALSE(enabled);
}

TEST_F(TocWindowTest, ARightPressOnACopyItemOpensItsHelpInsteadOfCopying) {
    Open(2);
    frame->show();
    // A marker text: any copy made by the right press would replace it.
    QGuiApplication::clipboard()->setText("kept");
    std::string caption;
    // Button 1 closes the help, which would otherwise stay open and hold up the test.
    driver.onDialog("157", [&](testing_driver::DialogHandle& handle) {
        caption = handle.dialog()->windowTitle().toStdString();
        handle.click(1);
    });
    RunQuickMenu(toc, 161, [](QMenu* menu) {
        const QPoint at = menu->actionGeometry(MenuItem(menu, "Copy &Password")).center();
        QTest::mousePress(menu, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(menu, Qt::RightButton, Qt::NoModifier, at);
    });
    // The help may come up after the menu has closed, so it gets up to 100 waits of 10 ms, one
    // second in all.
    for (int wait = 0; wait < 100 && caption.empty(); ++wait) QTest::qWait(10);
    EXPECT_EQ(caption, "COPY PASSWORD");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

// The records of the data file as a fresh read finds them: Locked Destinations.
std::vector<std::string> NamesOnDisk(const std::string& path) {
    // A separate CardFile, so the answer comes from the file and not from the window's memory. It
    // loads while the window has the book open.
    core::CardFile book(true, false, 1);
    book.FileName = path;
    // This also counts while ExpectOnDiskSoon is polling: the file must load at each look, not
    // just once the change has arrived.
    EXPECT_TRUE(testing_support::Loaded(book.Load()));
    std::vector<std::string> names;
    for (int i = 0; i < book.Records.Count(); ++i) names.push_back(book.Records.At(i).Field(1));
    return names;
}

// Waits (a few seconds at most) until the data file holds `names`.
void ExpectOnDiskSoon(const std::string& path, const std::vector<std::string>& names) {
    // qWait runs the event loop, so the window can get on with its work between two looks.
    for (int wait = 0; wait < 300 && NamesOnDisk(path) != names; ++wait) QTest::qWait(10);
    EXPECT_EQ(NamesOnDisk(path), names);
}

TEST_F(TocWindowTest, EveryChangeReachesTheDiskSoonAndTheBackupStaysTheRunsStart) {
    Open(3);
    const std::string path = dir.file("DATA.dat");
    const auto atStart = testing_support::ReadFileBytes(path);

    // A record written back by the detail pages, New's record.
    driver.onDialog("DETAIL_DLG", [](testing_driver::DialogHandle& pages) {
        // The right page is blank: a record dated last, its user name sorting first.
        qobject_cast<entry_aids::DateEdit*>(pages.control(205))->SetStoredDate("99/12/31");
        qobject_cast<QLineEdit*>(pages.control(207))->setText("Site new");
        qobject_cast<QLineEdit*>(pages.control(213))->setText("aaa");
        pages.click(122);  // First: both pages written back
        pages.click(144);
    });
    toc->command(131);
    // The date 99/12/31 is later than the others, so the new record comes last.
    ExpectOnDiskSoon(path, {"Site 0", "Site 1", "Site 2", "Site new"});

    // A delete from the pop-up menu.
    RunQuickMenu(toc, 160, [](QMenu*) {});
    driver.answerMessages({MessageResult::Yes});
    toc->command(148);
    ExpectOnDiskSoon(path, {"Site 1", "Site 2", "Site new"});

    // A sort.
    RunQuickMenu(toc, 160, [](QMenu* menu) {
        // The sort items sit in a submenu, which MenuItem does not search.
        for (QAction* item : menu->actions()) {
            if (item->menu() == nullptr || item->text() != "Sort Records By") continue;
            for (QAction* sort : item->menu()->actions()) {
                if (sort->text() == "User Name") sort->trigger();
            }
        }
    });
    // By user name the order is aaa, user1, user2.
    ExpectOnDiskSoon(path, {"Site new", "Site 1", "Site 2"});

    // Three changes have reached the disk by now; a backup renewed at each save would hold a later
    // state than the starting one.
    EXPECT_EQ(testing_support::ReadFileBytes(dir.file("DATA.$$$")), atStart);
}

TEST_F(TocWindowTest, LoadSavesTheBookAndOpensTheChosenOne) {
    WriteBook(dir.file("OTHER.dat"), 5);
    Open(2);
    entry_aids::LearnPickListValue(1, "Learnt");
    driver.onDialog("FILE_OPEN", [this](testing_driver::DialogHandle& handle) {
        auto* dialog = qobject_cast<QFileDialog*>(handle.dialog());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(dir.file("OTHER.dat")));
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Taken out directly, without a command, so the single record read back at the end shows that
    // loading another book saved this one first.
    toc->book().Records.Free(0);
    toc->command(137);
    EXPECT_EQ(toc->book().Records.Count(), 5);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Kivrolen - " + dir.file("OTHER.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("DATA.$$$")));  // the first book was saved
    // No FileName is set, so Load uses the name a CardFile starts with, expected to be that of the
    // first book.
    core::CardFile first(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(first.Load()));
    EXPECT_EQ(first.Records.Count(), 1);
}

TEST_F(TocWindowTest, LoadLeavesABookThatAnotherWriterHoldsAndKeepsItsOwn) {
    WriteBook(dir.file("OTHER.dat"), 5);
    Open(2);
    // The window program of another session has OTHER.dat open.
    platform::BookLock other;
    // Taken in the test's own process, yet the window meets it as it would another session's lock.
    ASSERT_EQ(other.take(dir.file("OTHER.dat"), platform::BookWriter::Window, {}), platform::BookLock::Outcome::Held);
    driver.onDialog("FILE_OPEN", [this](testing_driver::DialogHandle& handle) {
        auto* dialog = qobject_cast<QFileDialog*>(handle.dialog());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(dir.file("OTHER.dat")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    toc->command(137);
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.messages()[0].text,
              "The book " + dir.file("OTHER.dat") + " is open in Kivrolen in another session.\rIt was not loaded.");
    // A refused load leaves the records and the file name of the first book in place.
    EXPECT_EQ(toc->book().Records.Count(), 2);
    EXPECT_EQ(toc->book().FileName, dir.file("DATA.dat"));
    // Once it is free, it loads, and the first book is let go.
    other.release();
    driver.onDialog("FILE_OPEN", [this](testing_driver::DialogHandle& handle) {
        auto* dialog = qobject_cast<QFileDialog*>(handle.dialog());
        dialog->selectFile(QString::fromStdString(dir.file("OTHER.dat")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    toc->command(137);
    EXPECT_EQ(toc->book().Records.Count(), 5);
    platform::BookLock command;
    // Asks as a command-line writer who holds each book: OTHER.dat is now the window's, and
    // DATA.dat can be taken, so the window has given it up.
    EXPECT_EQ(command.take(dir.file("OTHER.dat"), platform::BookWriter::CommandLine, {}),
              platform::BookLock::Outcome::HeldByWindow);
    EXPECT_EQ(command.take(dir.file("DATA.dat"), platform::BookWriter::CommandLine, {}),
              platform::BookLock::Outcome::Held);
}

TEST_F(TocWindowTest, RightPressesOpenTheHelpOfTheControlOrOfTheBook) {
    Open(1);
    frame->show();
    std::vector<std::string> captions;
    // Shared by the three help dialogs; the captions collect in the order in which the dialogs
    // open.
    auto close = [&](testing_driver::DialogHandle& handle) {
        captions.push_back(handle.dialog()->windowTitle().toStdString());
        handle.click(1);
    };
    driver.onDialog("137", close);
    driver.onDialog("134", close);
    driver.onDialog("160", close);
    QTest::mousePress(platform::FindControl(toc, 137), Qt::RightButton);
    // Sent to toc itself and not to one of its controls, which brings up the help of the book.
    QTest::mousePress(toc, Qt::RightButton, Qt::NoModifier, QPoint(200, 5));
    toc->command(146);  // "Help" of the summary buttons' pop-up menu
    EXPECT_EQ(captions, (std::vector<std::string>{"LOAD BOOK", "KIVROLEN BOOK", "PASSWORD SUMMARY BUTTON"}));
}

TEST_F(TocWindowTest, TheFrameFitsTheTableOfContentsAndCannotBeResized) {
    Open(0);
    EXPECT_EQ(frame->size(), toc->size());
    // Equal minimum and maximum sizes are what keeps the frame from being resized.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(toc->pos(), QPoint(0, 0));
}

TEST_F(TocWindowTest, SearchOpensTheDetailPagesWithTheHitSelected) {
    Open(3);
    frame->show();
    driver.onDialog("SEARCH_DLG", [](testing_driver::DialogHandle& handle) {
        // Typed in lower case, so the hit on "Site 2" also shows that the search ignores case.
        handle.type(100, "site 2");
        handle.click(1);
    });
    QString selected;
    QString rightPage;
    driver.onDialog("DETAIL_DLG", [&](testing_driver::DialogHandle& handle) {
        // The selection may come a moment after the pages are shown, so up to 80 waits of 25 ms,
        // two seconds, are allowed.
        for (int i = 0; i < 80 && selected.isEmpty(); ++i) {
            QTest::qWait(25);
            if (auto* edit = qobject_cast<QLineEdit*>(handle.control(206))) selected = edit->selectedText();
        }
        rightPage = handle.text(271);
        handle.click(144);
    });
    toc->command(113);
    EXPECT_EQ(selected, "Site 2");
    // Each record has a page: record 2 is on page 3, the left one, so the right one is page 4.
    EXPECT_EQ(rightPage, "   4");
    EXPECT_TRUE(toc->isVisible());
}

// Back from the detail pages, the first summary button holds the focus (and shows its
// rectangle) once the frame is active again, and Space or Enter opens its record.
TEST_F(TocWindowTest, BackFromTheDetailPagesTheFocusedButtonOpensWithSpaceOrEnter) {
    Open(3);
    frame->show();
    int opened = 0;
    const auto expectPages = [&] {
        driver.onDialog("DETAIL_DLG", [&](testing_driver::DialogHandle& pages) {
            ++opened;
            pages.click(144);
        });
    };
    const auto backInTheFrame = [&] {
        // Qt names a focus widget only while one of the program's windows is active, so the frame
        // is activated before the check.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        EXPECT_EQ(QApplication::focusWidget(), Button(0));
        EXPECT_TRUE(Button(0)->hasFocus());
    };
    expectPages();
    // Opens the record of the second button, yet the focus must come back to the first.
    toc->command(161);
    backInTheFrame();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        expectPages();
        // The key goes to whatever holds the focus, so the pages open only if that is a summary
        // button.
        QTest::keyClick(QApplication::focusWidget(), key);
        QTest::qWait(20);
        backInTheFrame();
    }
    // Once by the command, once by Space and once by Enter.
    EXPECT_EQ(opened, 3);
}

TEST_F(TocWindowTest, ColorsOkRecoloursTheSummaryButtonsAtOnce) {
    Open(2);
    frame->show();
    auto clickRow = [](QListWidget* list, int row) {
        // A row scrolled out of view has its rectangle outside the viewport, and a click there
        // would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    };
    driver.onDialog("COLORS_DLG", [&](testing_driver::DialogHandle& handle) {
        // The row in list 101 is the element's index in the colour scheme; the row in list 102 is
        // the value stored for it.
        clickRow(qobject_cast<QListWidget*>(handle.control(101)), appearance::TocSummaryButtonBackground);
        clickRow(qobject_cast<QListWidget*>(handle.control(102)), 5);  // red
        handle.click(1);
    });
    toc->command(147);
    EXPECT_EQ(appearance::CurrentColorScheme().values[appearance::TocSummaryButtonBackground], 5);
    EXPECT_EQ(Button(0)->colorPair().background, appearance::RgbColor(255, 0, 0));
    // With two records button 27 is blank, so blank buttons must take the new colour too.
    EXPECT_EQ(Button(27)->colorPair().background, appearance::RgbColor(255, 0, 0));
}

// Texts the substitute fonts made too wide for their controls: every one fits now.
TEST_F(TocWindowTest, TextsFitTheirControlsInTheSubstituteFont) {
    // Builds a template on a bare widget, without the program's dialog class. A failed assertion
    // leaves only this lambda, and the test goes on.
    const auto build = [](const char* name, QWidget& window) {
        std::string error;
        ASSERT_TRUE(platform::BuildWindow(*platform::ProgramResources().dialog(name), &window, {}, &error)) << error;
    };
    QWidget pages;
    build("DETAIL_DLG", pages);
    for (int id : {270, 271}) {
        auto* label = qobject_cast<QLabel*>(platform::FindControl(&pages, id));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance("16382")) << id;  // the last pages' numbers
    }

    QWidget options;
    build("PRINT_OPT", options);
    for (int id : {126, 127}) {
        auto* list = qobject_cast<QComboBox*>(platform::FindControl(&options, id));
        ASSERT_NE(list, nullptr);
        // The box's text area, as its style draws it, holds the longest entry.
        QStyleOptionComboBox box;
        // initFrom copies only the general widget state, so the frame, which narrows the text
        // area, is set by hand.
        box.initFrom(list);
        box.frame = true;
        const QRect text = list->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, list);
        EXPECT_GE(text.width(), list->fontMetrics().horizontalAdvance("Locked Destination")) << id;
    }

    QWidget help;
    build("ID_PRTOPT", help);
    for (QLabel* text : help.findChildren<QLabel*>()) {
        // Wrapped text in a wider font grows downwards, so the height needed at the given width is
        // compared with the label's own.
        if (!text->wordWrap()) continue;
        EXPECT_LE(text->heightForWidth(text->width()), text->height()) << text->text().toStdString();
    }

    QWidget templates;
    build("RPT_LOAD", templates);
    QWidget* list = platform::FindControl(&templates, 101);
    ASSERT_NE(list, nullptr);
    for (auto* group : templates.findChildren<platform::ShadeControl*>()) {
        // Finds the group drawn around the list by the list's top left corner, then checks that
        // the list does not stick out below it.
        if (group->geometry().contains(list->geometry().topLeft())) {
            EXPECT_LE(list->geometry().bottom(), group->geometry().bottom());
        }
    }
}

TEST_F(TocWindowTest, EveryTemplateOfTheProgramBuilds) {
    for (const auto& [name, dialog] : platform::ProgramResources().dialogs) {
        SCOPED_TRACE(name);
        QWidget window;
        std::string error;
        EXPECT_TRUE(platform::BuildWindow(dialog, &window, {}, &error)) << error;
    }
    // The loop sees only templates that are present, so these names are looked up on their own; a
    // lost one would otherwise go unnoticed.
    EXPECT_NE(platform::ProgramResources().dialog("BOOK_DLG"), nullptr);
    EXPECT_NE(platform::ProgramResources().dialog("ABOUT_DLG"), nullptr);
    EXPECT_NE(platform::ProgramResources().acceleratorTable("HOTKEYS"), nullptr);
}

}  // namespace
