/*
 * Copies secrets and ordinary texts through the program's clipboard wrapper and reads back what
 * the desktop clipboard then holds. A secret must carry a hint beside its text, and must go at a
 * timer or at an explicit clear, unless something else has been copied since. The clipboard
 * belongs to the whole process, so the fixture empties it before each test. The last test reaches
 * the same wrapper from the keyboard, through a line edit.
 */
#include "platform/ui/secret_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QString ClipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

// Empty both when the clipboard has no data and when the data has no hint, so a test for "no hint"
// needs no case of its own.
QByteArray ClipboardHint() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr ? data->data("x-kde-passwordManagerHint") : QByteArray();
}

class SecretClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
};

TEST_F(SecretClipboardTest, ASecretIsHintedAndAnOrdinaryTextIsNot) {
    platform::SecretClipboard clipboard;
    clipboard.copySecret("s3cr3t");
    EXPECT_EQ(ClipboardText(), "s3cr3t");
    EXPECT_EQ(ClipboardHint(), "secret");
    EXPECT_TRUE(clipboard.holdsSecret());
    // Where the platform has a separate selection clipboard, the secret must stay out of it.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_NE(QGuiApplication::clipboard()->text(QClipboard::Selection), "s3cr3t");
    }

    clipboard.copyText("alice");
    EXPECT_EQ(ClipboardText(), "alice");
    EXPECT_TRUE(ClipboardHint().isEmpty());
    EXPECT_FALSE(clipboard.holdsSecret());
}

// After the delay, and at exit, the secret goes; what the user copied since stays.
TEST_F(SecretClipboardTest, ClearedAfterTheDelayOnlyWhileStillHeld) {
    struct Case {
        const char* name;
        // This copy goes straight to Qt's clipboard, so the wrapper has to notice by itself that
        // its secret has been replaced.
        bool copiedMeanwhile;
        bool waitForTimer;  // otherwise the exit's clear
        QString expected;
    };
    const Case cases[] = {
        {"timer, still held", false, true, QString()},
        {"timer, user copied since", true, true, "other"},
        {"exit, still held", false, false, QString()},
        {"exit, user copied since", true, false, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SecretClipboard clipboard;
        clipboard.setClearDelay(50ms);
        clipboard.copySecret("s3cr3t");
        if (c.copiedMeanwhile) QGuiApplication::clipboard()->setText("other");
        if (c.waitForTimer) {
            // Waits up to 200 x 10 ms for the clear. When the user has copied meanwhile, the loop
            // can end before the 50 ms are over, so the further 150 ms let a late timer fire and
            // show that "other" survives it.
            for (int wait = 0; wait < 200 && clipboard.holdsSecret(); ++wait) QTest::qWait(10);
            QTest::qWait(150);
        } else {
            clipboard.clearSecret();
        }
        EXPECT_EQ(ClipboardText(), c.expected);
        EXPECT_FALSE(clipboard.holdsSecret());
    }
}

TEST_F(SecretClipboardTest, CopyAndCutInASecretEditGoThroughTheProgramClipboard) {
    // Long enough that the timer does not clear the clipboard between the key presses and the
    // checks.
    platform::ProgramClipboard().setClearDelay(10s);
    QLineEdit edit;
    platform::CopyAsSecret(&edit);
    edit.setText("pass word");
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    // Nothing selected: the whole field.
    edit.deselect();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "pass word");
    EXPECT_EQ(ClipboardHint(), "secret");

    edit.setSelection(0, 4);
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "pass");
    EXPECT_EQ(ClipboardHint(), "secret");

    // From position 4, five characters of "pass word" are the space and "word", so the cut leaves
    // "pass".
    edit.setSelection(4, 5);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), " word");
    EXPECT_EQ(ClipboardHint(), "secret");
    EXPECT_EQ(edit.text(), "pass");
    EXPECT_TRUE(platform::ProgramClipboard().holdsSecret());
}

}  // namespace
