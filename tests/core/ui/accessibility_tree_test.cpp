// Every window and dialog of the program as assistive technology sees it: each
// enabled control a user can operate has a role, a name and the actions it is
// operated with (tests/support/accessible_tree.h), one row per window.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "appearance/ui/template_list_dialog.h"
#include "appearance/ui/template_name_dialog.h"
#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_window.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "core/ui/kivrolen_app.h"
#include "core/ui/options_dialog.h"
#include "core/ui/password_dialog.h"
#include "core/ui/security_dialog.h"
#include "entry_aids/ui/calendar_dialog.h"
#include "entry_aids/ui/generate_dialog.h"
#include "entry_aids/ui/lists_dialog.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_reference.h"
#include "reports/print_options.h"
#include "reports/ui/print_options_dialog.h"
#include "reports/ui/report_target.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

using testing_driver::DialogHandle;

// Each row pairs a dialog's name with a function that opens it, and the parameterised test at the
// end runs once per row. That test registers a callback under the name before it opens the dialog;
// the dialog is modal, so the callback does its checks while the opening call is still waiting,
// then closes the dialog so that the call can return. The fixture gives each test a main window
// and a freshly saved book of two records. Three plain tests share the fixture: one checks the
// main window itself, two check the exact texts of particular controls.
struct Window {
    std::string name;  // the resource of the dialog or window
    // Opens it (modally, as the program does); the walk runs once it is shown.
    std::function<void(book_ui::TocWindow* toc)> open;
};

// Googletest finds this overload by argument-dependent lookup and prints the name for a failing
// row; without it the raw bytes of the struct would be shown.
void PrintTo(const Window& row, std::ostream* out) { *out << row.name; }

// Runs while googletest registers its tests, before SetUpTestSuite has installed the program's
// services. The rows may therefore build closures here but must not open or look up anything yet.
std::vector<Window> Windows() {
    using book_ui::TocWindow;
    // Static storage lets the lambdas below use both objects without capturing them, and keeps
    // them alive after this function has returned.
    static core::SecuritySettings security;
    static reports::PrintOptionWords printOptions = reports::PrintSettings{}.PrintOptions;
    // The id is captured by value because the inner lambda is called long after this one has
    // returned.
    auto command = [](int id) { return [id](TocWindow* toc) { toc->command(id); }; };
    // The name does double duty: the driver waits for a dialog of exactly this name, and the
    // test's own name is made from it, so it must be unique and hold just letters, digits and
    // underscores.
    return {
        {"DETAIL_DLG", command(160)},
        {"SEARCH_DLG", command(TocWindow::IdSearch)},
        {"SORT_DLG", command(TocWindow::IdSort)},
        {"FILTERS_DLG", command(TocWindow::IdFilters)},
        {"OPTIONS_DLG", command(TocWindow::IdOptions)},
        {"COLORS_DLG", command(TocWindow::IdColors)},
        {"ABOUT_DLG", command(TocWindow::IdAbout)},
        {"SECURITY_DLG", [](TocWindow* toc) { core::ShowSecurityDialog(toc, security); }},
        {"PASSWORD_DLG", [](TocWindow* toc) { core::ShowPasswordDialog(toc); }},
        {"ENTERPASS_DLG", [](TocWindow*) { core::EnterBookPassword(); }},
        {"RPT_SAVE", [](TocWindow* toc) { appearance::AskTemplateName(toc); }},
        {"RPT_LOAD", [](TocWindow* toc) { appearance::ChooseTemplate(toc, {"one", "two"}, [](std::size_t) { return true; }); }},
        {"CALENDAR", [](TocWindow* toc) { entry_aids::ShowCalendar(toc, [](const std::string&) {}); }},
        {"CATEGORIES_DLG", [](TocWindow* toc) { entry_aids::ShowListsDialog(toc, toc->book()); }},
        {"GENERATE_DLG", [](TocWindow* toc) { entry_aids::GenerateDialog(toc).execute(); }},
        {"PRT_TARGET", [](TocWindow* toc) { reports::ChooseReportTarget(toc); }},
        {"PRINT_OPT", [](TocWindow* toc) { reports::PrintOptionsDialog(toc, printOptions, "DATA.dat").execute(); }},
        {"160", [](TocWindow* toc) { platform::ShowHelp(toc, "160"); }},
        {"SECURITY_HLP", [](TocWindow* toc) { platform::ShowHelp(toc, "SECURITY_HLP"); }},
    };
}

class AccessibilityTree : public ::testing::TestWithParam<Window> {
protected:
    // Googletest counts the plain and the parameterised tests of this fixture as two suites, so
    // this runs once for each when both are in one process, and the installation has to succeed
    // the second time too.
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override {
        core::RegisterCoreStoredTypes();
        core::CardFile book(true, false, 1);
        book.FileName = dir.file("DATA.dat");
        book.SetKeyRange(0, 0);
        for (const char* destination : {"Bank", "Mail"}) {
            auto record = std::make_unique<core::CardRecord>();
            // The order is that of the labels in the detail test below: index 5, "secret", is
            // Password 1, and index 4, "ann", is User Name.
            record->Fields = {"24/01/31", destination, "Web", "Home", "ann", "secret", "", "", "", "notes"};
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        }
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        // Built after the save, so the book file is already complete when the window is set up.
        frame = std::make_unique<book_ui::MainWindow>("Kivrolen");
        ASSERT_TRUE(frame->setupWindow());
        frame->show();
    }

    // The test fails with every fault the window's tree shows.
    static void Check(QWidget* window) {
        const std::vector<std::string> faults = testing_support::AccessibilityFaults(window);
        EXPECT_TRUE(faults.empty()) << testing_support::Joined(faults);
    }

    // Members are destroyed in reverse order: the window goes first, then the driver, and the
    // folder with the book last.
    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    std::unique_ptr<book_ui::MainWindow> frame;
};

// No callback is needed here: SetUp has already shown the main window, and it does not block.
TEST_F(AccessibilityTree, TheTableOfContents) { Check(frame.get()); }

// The fields are named by their labels and told by page; with passwords hidden, a
// password field reads as the dots it shows until it has the focus.
TEST_F(AccessibilityTree, DetailFieldsAreNamedByTheirLabelsAndPasswordsReadAsShown) {
    // The setting is put in force before the dialog is opened at the end of the test.
    core::SecuritySettings hiding;
    hiding.hidePasswords = true;
    core::PutInForce(hiding);
    const char* const labels[] = {"Date",     "Locked Destination", "Type",       "User Category", "User Name",
                                  "Password 1", "Password 2",       "Password 3", "Expiry Date",   "Notes"};
    driver.onDialog("DETAIL_DLG", [&](DialogHandle& d) {
        for (int position = 0; position < 20; ++position) {
            SCOPED_TRACE(position);
            // The two pages interleave their ids, even on the left and odd on the right. Position
            // 5 gives 204 + 10 + 0 = 214, Password 1 on the left page; position 15 gives 204 + 10
            // + 1 = 215, the same field on the right.
            QWidget* field = d.control(204 + (position % 10) * 2 + position / 10);
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(field);
            // A drop-down box is named by its label through the "labelled by" relation.
            if (item->role() == QAccessible::ComboBox) {
                const auto by = item->relations(QAccessible::Label);
                // Exactly one label is required, which also makes front() valid on the next line.
                ASSERT_EQ(by.size(), 1);
                EXPECT_EQ(by.front().first->text(QAccessible::Name), QString(labels[position % 10]) + ":");
            } else {
                EXPECT_EQ(item->text(QAccessible::Name), labels[position % 10]);
            }
            EXPECT_EQ(item->text(QAccessible::Description), position < 10 ? "left page" : "right page");
        }
        // 214 is position 5, the Password 1 field of the left page, which holds "secret".
        QWidget* password = d.control(214);
        QAccessibleInterface* value = QAccessible::queryAccessibleInterface(password);
        EXPECT_NE(value->text(QAccessible::Value), "secret");
        // One character is shown for each of the six in "secret", so the length can be read
        // although the text cannot.
        EXPECT_EQ(value->text(QAccessible::Value).size(), 6);
        // Qt delivers keyboard focus to a widget only in the active window, so the password would
        // stay hidden if the focus were set before the activation had arrived.
        d.dialog()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog()));
        d.focus(214);
        EXPECT_EQ(value->text(QAccessible::Value), "secret");
        // Moving on to 212, User Name on the left page, takes the focus away and must hide the
        // password again.
        d.focus(212);
        EXPECT_NE(value->text(QAccessible::Value), "secret");
        d.click(144);
    });
    // Comes after onDialog because this call blocks while the dialog is open; the callback must
    // already be registered.
    frame->child()->command(160);
}

// A drop-down box is named by its value here; the group it lies in tells what it is for.
TEST_F(AccessibilityTree, TheOptionsBoxesAreDescribedByTheirGroups) {
    driver.onDialog("OPTIONS_DLG", [](DialogHandle& d) {
        const std::pair<int, const char*> boxes[] = {
            {core::FirstColumnList, "Display in 1st column"},
            {core::SecondColumnList, "Display in 2nd column"},
            {core::ThirdColumnList, "Display in 3rd column"},
        };
        for (const auto& [id, group] : boxes) {
            EXPECT_EQ(QAccessible::queryAccessibleInterface(d.control(id))->text(QAccessible::Description), group);
        }
        d.click(platform::IdCancel);
    });
    frame->child()->command(book_ui::TocWindow::IdOptions);
}

TEST_P(AccessibilityTree, EveryOperableControlHasARoleANameAndItsActions) {
    // Without this flag a dialog that never opened would pass, since none of the checks in the
    // callback would have run.
    bool walked = false;
    driver.onDialog(GetParam().name, [&](DialogHandle& d) {
        walked = true;
        Check(d.dialog());
        d.press(Qt::Key_Escape);
        // A dialog that stays open after Escape is ended directly; otherwise open() below would
        // not return and the test would hang.
        if (d.dialog()->isVisible()) d.dialog()->done(platform::IdCancel);
    });
    GetParam().open(frame->child());
    EXPECT_TRUE(walked);
}

// The row "160", for example, becomes the test name W160.
INSTANTIATE_TEST_SUITE_P(Windows, AccessibilityTree, ::testing::ValuesIn(Windows()),
                         [](const ::testing::TestParamInfo<Window>& row) { return "W" + row.param.name; });

}  // namespace
