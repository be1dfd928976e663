// The table of contents from the keyboard and as a listener hears it: the arrows, Home
// and End between summary buttons and spreads, Shift+F10 and the Menu key for the
// pop-up menu, the buttons' names and tooltips, and the page corner taking every click.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/summary_button.h"
#include "book_ui/toc_window.h"
#include "core/book_options.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ui/options_dialog.h"
#include "core/ui/security_dialog.h"
#include "core/ui/security_settings.h"
#include "platform/ui/control_id.h"
#include "tests/support/settings_path.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;

// A book of `count` records "Site 000" ... in that order (by their dates), the user "user<i>", the
// first password "pw<i>".
void WriteBook(const std::string& path, int count, const std::string& longName = {}) {
    core::CardFile book(true, false, 1);
    book.FileName = path;
    book.SetKeyRange(0, 0);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<core::CardRecord>();
        char site[16];
        std::snprintf(site, sizeof site, "Site %03d", i);
        char date[16];
        std::snprintf(date, sizeof date, "95/%02d/%02d", 1 + i / 28, 1 + i % 28);
        const std::string destination = i == 0 && !longName.empty() ? longName : std::string(site);
        record->Fields = {date, destination, "Online", "", "user" + std::to_string(i),
                          "pw" + std::to_string(i), "", "", "", ""};
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
}

class TocKeyboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override { core::RegisterCoreStoredTypes(); }

    void Open(int count, const std::string& longName = {}) {
        WriteBook(dir.file("DATA.dat"), count, longName);
        frame = std::make_unique<MainWindow>("Kivrolen");
        ASSERT_TRUE(frame->setupWindow());
        toc = frame->child();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    SummaryButton* Button(int k) const { return qobject_cast<SummaryButton*>(platform::FindControl(toc, 160 + k)); }
    // The record the focused summary button shows, or -1.
    int FocusedRecord() const {
        auto* button = qobject_cast<SummaryButton*>(QApplication::focusWidget());
        return button == nullptr ? -1 : toc->topIndex() + button->id() - 160;
    }

    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    std::unique_ptr<MainWindow> frame;
    TocWindow* toc = nullptr;
};

TEST_F(TocKeyboardTest, ArrowsHomeAndEndMoveBetweenRecordsAndSpreads) {
    struct Case {
        const char* what;
        int records;
        int from;  // the record focused first
        Qt::Key key;
        int to;    // the record focused after the key
        int top;   // the spread's first record afterwards
    };
    const Case cases[] = {
        {"down within the left page", 60, 3, Qt::Key_Down, 4, 0},
        {"up within the right page", 60, 20, Qt::Key_Up, 19, 0},
        {"down past the left page's last button", 60, 13, Qt::Key_Down, 14, 0},
        {"up past the right page's first button", 60, 14, Qt::Key_Up, 13, 0},
        {"down past the spread turns it", 60, 27, Qt::Key_Down, 28, 28},
        {"up past the spread turns it back", 60, 28, Qt::Key_Up, 27, 0},
        {"up on the first record stays", 60, 0, Qt::Key_Up, 0, 0},
        {"down on the last record stays", 60, 59, Qt::Key_Down, 59, 56},
        {"right to the same row", 60, 5, Qt::Key_Right, 19, 0},
        {"left to the same row", 60, 33 + 14, Qt::Key_Left, 33, 28},
        {"right on the right page stays", 60, 19, Qt::Key_Right, 19, 0},
        {"right onto no record stays", 20, 8, Qt::Key_Right, 8, 0},
        {"end to the book's last record", 60, 2, Qt::Key_End, 59, 56},
        {"home to the book's first record", 60, 58, Qt::Key_Home, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.records);
        toc->focusRecord(c.from);
        ASSERT_EQ(FocusedRecord(), c.from);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(FocusedRecord(), c.to);
        EXPECT_EQ(toc->topIndex(), c.top);
        frame.reset();
    }
}

TEST_F(TocKeyboardTest, TabLeavesTheSummaryButtonsAndComesBackToThem) {
    Open(60);
    toc->focusRecord(5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(qobject_cast<SummaryButton*>(QApplication::focusWidget()), nullptr);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QWidget* after = QApplication::focusWidget();
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_NE(qobject_cast<SummaryButton*>(QApplication::focusWidget()), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(qobject_cast<SummaryButton*>(QApplication::focusWidget()), nullptr);
}

TEST_F(TocKeyboardTest, ShiftF10AndTheMenuKeyOpenThePopupAtTheFocusedButton) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, Case{"Menu", Qt::Key_Menu, {}}}) {
        SCOPED_TRACE(c.what);
        Open(30);
        toc->focusRecord(16);
        QMenu* shown = nullptr;
        QString firstLine;
        QRect at;
        QTimer::singleShot(0, [&] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (shown == nullptr) return;
            at = shown->geometry();
            QMenu* view = shown->actions().front()->menu();
            if (view != nullptr && view->actions().size() > 1) firstLine = view->actions()[1]->text();
            shown->close();
        });
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(firstLine, "Site 016");
        const QRect button(Button(2 + 14)->mapToGlobal(QPoint(0, 0)), Button(16)->size());
        EXPECT_TRUE(button.contains(at.topLeft())) << at.x() << "," << at.y();
        frame.reset();
    }
}

// A listener hears the three shown fields; a page turn announces the new names.
TEST_F(TocKeyboardTest, ButtonsAreNamedPushButtonsWithPressAndTheirWholeTextAsTooltip) {
    const std::string longName(60, 'L');
    Open(30, longName);
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(Button(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->role(), QAccessible::Button);
    EXPECT_EQ(second->text(QAccessible::Name), "Site 001, Online, user1");
    ASSERT_NE(second->actionInterface(), nullptr);
    EXPECT_TRUE(second->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The long name shows 50 characters and tells all 60.
    SummaryButton* cut = Button(0);
    EXPECT_EQ(cut->wholeText(), QString::fromStdString(longName) + ", Online, user0");
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), cut->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(cut, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), cut->wholeText());
    QToolTip::hideText();
    for (int i = 0; i < 50 && QToolTip::isVisible(); ++i) QTest::qWait(20);
    QHelpEvent shortHelp(QEvent::ToolTip, QPoint(5, 5), Button(1)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Button(1), &shortHelp);
    EXPECT_FALSE(QToolTip::isVisible());

    // The next spread renames the focused button; a blank one is "empty".
    toc->command(TocWindow::IdPgDn);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Button(0))->text(QAccessible::Name), "Site 028, Online, user28");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Button(2))->text(QAccessible::Name), "empty");

    // Press opens the record's pages.
    int opened = 0;
    driver.onDialog("DETAIL_DLG", [&](testing_driver::DialogHandle& pages) {
        ++opened;
        pages.click(144);
    });
    QAccessible::queryAccessibleInterface(Button(0))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(20);
    EXPECT_EQ(opened, 1);
}

// A field of the detail pages too narrow for its text shows its start, and the whole
// text when the mouse rests on it.
TEST_F(TocKeyboardTest, ACutDetailFieldShowsItsStartAndItsWholeTextAsTooltip) {
    const std::string longName(60, 'L');
    Open(3, longName);
    bool checked = false;
    driver.onDialog("DETAIL_DLG", [&](testing_driver::DialogHandle& pages) {
        auto* destination = qobject_cast<QLineEdit*>(pages.control(206));
        ASSERT_NE(destination, nullptr);
        EXPECT_EQ(destination->cursorPosition(), 0);
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), destination->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(destination, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdString(), longName);
        QToolTip::hideText();
        checked = true;
        pages.click(144);
    });
    toc->command(160);
    EXPECT_TRUE(checked);
}

TEST_F(TocKeyboardTest, HiddenPasswordsNeverShowOnTheButtonsOrInTheQuickView) {
    core::SecuritySettings hiding;
    hiding.hidePasswords = true;
    core::PutInForce(hiding);
    core::CurrentOptions().ColumnFieldsOption = {1, 5, 4};
    Open(3);
    EXPECT_EQ(Button(1)->columns()->at(1).text, "********");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Button(1))->text(QAccessible::Name), "Site 001, hidden, user1");
    QStringList lines;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* line : menu->actions().front()->menu()->actions()) lines << line->text();
        menu->close();
    });
    toc->showQuickMenu(161, QPoint(10, 10));
    EXPECT_FALSE(lines.contains("pw1"));
    EXPECT_TRUE(lines.contains("********"));
}

// Checking "Hide passwords on the pages" hides a password column at once.
TEST_F(TocKeyboardTest, HidingPasswordsInSecurityHidesThePasswordColumnAtOnce) {
    testing_support::TempDir config;
    testing_support::ScopedSettingsPath settingsPath(config.path());
    core::CurrentOptions().ColumnFieldsOption = {1, 5, 4};
    Open(3);
    EXPECT_EQ(Button(1)->columns()->at(1).text, "pw1");
    driver.onDialog("OPTIONS_DLG", [&](testing_driver::DialogHandle& options) {
        driver.onDialog("SECURITY_DLG", [](testing_driver::DialogHandle& security) {
            security.click(core::HidePasswordsCheckBox);
            security.click(platform::IdOk);
        });
        options.click(core::SecurityButton);
        options.click(platform::IdOk);
    });
    toc->command(TocWindow::IdOptions);
    EXPECT_EQ(Button(1)->columns()->at(1).text, "********");
}

// Clicks on the page corner at one spot, quick enough to make double clicks, each
// turn a page; none reaches the summary button that took the focus with the turn.
TEST_F(TocKeyboardTest, ThePageCornerTurnsAPageForEveryClickWhateverTheirTiming) {
    Open(28 * 8);
    QWidget* corner = platform::FindControl(toc, TocWindow::IdPgDn);
    // Through the window, as the window system delivers clicks, so that a control
    // holding the mouse would get them.
    QWindow* window = frame->windowHandle();
    const QPoint spot = corner->mapTo(frame.get(), QPoint(corner->width() - 4, 4));
    struct Step {
        int waitMs;  // before the click
        int top;     // the spread's first record after it
    };
    const Step steps[] = {{0, 28}, {5, 56}, {5, 84}, {700, 112}, {5, 140}, {300, 168}, {5, 196}};
    for (const Step& step : steps) {
        if (step.waitMs > 0) QTest::qWait(step.waitMs);
        QTest::mouseClick(window, Qt::LeftButton, {}, spot);
        EXPECT_EQ(toc->topIndex(), step.top);
    }
    QTest::qWait(20);
    EXPECT_TRUE(toc->isVisible());
    EXPECT_TRUE(driver.allDialogsSeen());
}

}  // namespace
