#include "book_ui/book_autosave.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace book_ui;
using namespace std::chrono_literals;

// A change saves on the next turn of the event loop; a later one waits until the
// interval since that save is over. An hour is never over within a test.
TEST(BookAutosave, OneSaveForABurstAndNoneSoonerThanTheInterval) {
    int saves = 0;
    BookAutosave autosave([&] { ++saves; }, 1h);
    for (int i = 0; i < 5; ++i) autosave.bookChanged();
    EXPECT_EQ(saves, 0);  // never in the middle of the change itself
    QApplication::processEvents();
    EXPECT_EQ(saves, 1);

    autosave.bookChanged();
    QTest::qWait(50);
    EXPECT_EQ(saves, 1);
}

TEST(BookAutosave, ASaveDueDuringAHoldFollowsItsEnd) {
    int saves = 0;
    BookAutosave autosave([&] { ++saves; }, 10ms);
    {
        BookAutosave::Hold outer;
        BookAutosave::NoteChange();
        {
            BookAutosave::Hold inner;
            QTest::qWait(30);
        }
        QTest::qWait(30);
        EXPECT_EQ(saves, 0);
    }
    EXPECT_EQ(saves, 0);  // on the next turn, not inside the code that held it
    QApplication::processEvents();
    EXPECT_EQ(saves, 1);
}

TEST(BookAutosave, ChangesWithoutAnAutosaveAreNoted) {
    {
        BookAutosave gone([] {});
    }
    EXPECT_EQ(BookAutosave::Current(), nullptr);
    BookAutosave::NoteChange();  // nothing to do, nothing to crash
}

}  // namespace
