#pragma once
// What the book's look needs before any of its windows is made: the program's
// resources, its pictures and the help dialogs as the help presenter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <ostream>
#include <QTest>
#include <string>

#include "book_ui/help_dialog.h"
#include "book_ui/summary_button.h"
#include "entry_aids/ui/entry_aid_controls.h"
#include "platform/ui/pictures.h"
#include "platform/ui/program_resources.h"
#include "resources/pictures/pictures.h"
#include "tests/support/test_driver.h"

// Readable rectangles and points in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << "," << p.y() << ")"; }

class BookLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Templates name the class, so it is known before the script is read.
        book_ui::RegisterSummaryButtonClass();
        entry_aids::RegisterEntryAidControls();
        std::string error;
        ASSERT_TRUE(platform::LoadProgramResources(":/kivrolen/kivrolen.rc", &error)) << error;
        platform::SetPictureSource(pictures::DrawPicture);
        book_ui::InstallHelpDialogs();
    }

    // Shows a top-level window and waits until it can take input.
    static void ShowWindow(QWidget* window) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QApplication::processEvents();
    }

    testing_driver::TestDriver driver;
};
