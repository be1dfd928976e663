/*
 * Tests the behaviour that FieldEdit adds to line edits and multi-line edits, on the dialog that
 * FieldDialogTest builds and shows. The fixture has already attached a FieldEdit to the fields, so
 * tests fetch it with Of and then type, click or move the focus as a user would. Much of the
 * checking is about timing: length and double-click signals are posted and need processEvents
 * before they can be seen, whereas the loss of focus is reported at once.
 */
#include "entry_aids/ui/field_edit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "appearance/ui/qt_color.h"
#include "platform/ui/control_text.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/window_services.h"
#include "tests/entry_aids/ui/field_dialog.h"

namespace entry_aids_test {
namespace {

using appearance::ColorPair;
using appearance::RgbColor;
using entry_aids::FieldEdit;

// The widget that receives a field's mouse events.
QWidget* MouseTarget(QWidget* edit) {
    // A QPlainTextEdit is a scroll area whose mouse events arrive at its viewport, so a click sent
    // to the edit itself would miss the normal path.
    if (auto* multiLine = qobject_cast<QPlainTextEdit*>(edit)) return multiLine->viewport();
    return edit;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Watches without owning the widget; Qt drops the filter when this object is destroyed, so a
    // counter may be a local of the test.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        // False passes the event on, so the widget still paints as usual while it is counted.
        return false;
    }
};

TEST_F(FieldDialogTest, AttachesToEditsOnlyAndOnce) {
    FieldEdit* field = FieldEdit::Of(destination());
    ASSERT_NE(field, nullptr);
    // The fixture attached this field with a limit of 78. A second Attach returns the existing
    // object and ignores the new limit of 20.
    EXPECT_EQ(FieldEdit::Attach(destination(), 20), field);
    EXPECT_EQ(destination()->maxLength(), 78);
    QLabel label;
    EXPECT_EQ(FieldEdit::Attach(&label, 10), nullptr);
    EXPECT_EQ(FieldEdit::Of(&label), nullptr);

    // The limit holds for text set by the program too, not just for typing: 5000 characters are
    // cut to 4095.
    notes()->setPlainText(QString(5000, 'n'));
    EXPECT_EQ(notes()->toPlainText().size(), 4095);
}

class ShortLength : public FieldDialogTest, public ::testing::WithParamInterface<int> {};

// The signal carries the id and the new length, and comes only when the length becomes 1 or 0.
// Typing to two characters adds nothing; deleting back passes 1 and then 0, which makes three
// signals in all.
TEST_P(ShortLength, IsPostedAtOneAndZeroCharacters) {
    const int id = GetParam();
    QSignalSpy spy(FieldEdit::Of(control(id)), &FieldEdit::lengthBecameShort);
    focus(id);
    QWidget* edit = QApplication::focusWidget();
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(spy.count(), 0);  // posted, not sent
    QApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0], (QList<QVariant>{id, 1}));

    // In a date field this second digit also brings a slash, giving "12/", so the deletion below
    // runs until the field is empty instead of counting key presses.
    QTest::keyClicks(edit, "2");
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);

    while (!platform::ControlText(edit).isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    QApplication::processEvents();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[1], (QList<QVariant>{id, 1}));
    EXPECT_EQ(spy[2], (QList<QVariant>{id, 0}));
}

INSTANTIATE_TEST_SUITE_P(Fields, ShortLength, ::testing::Values(LeftDate, Destination, Notes));

TEST_F(FieldDialogTest, FocusPutsTheCaretAtTheStartWithNothingSelected) {
    destination()->setText("www.example.org");
    notes()->setPlainText("first line\nsecond line");
    // Moves the caret off the start first, so that finding it at 0 later proves the arriving focus
    // put it there.
    notes()->moveCursor(QTextCursor::End);
    focus(RightDate);
    // Tabbing into a line edit would select all of it.
    QTest::keyClick(date(RightDate), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), destination());
    EXPECT_EQ(destination()->cursorPosition(), 0);
    EXPECT_FALSE(destination()->hasSelectedText());

    QTest::keyClick(destination(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), notes());
    EXPECT_EQ(notes()->textCursor().position(), 0);
    EXPECT_FALSE(notes()->textCursor().hasSelection());
}

TEST_F(FieldDialogTest, EnterAddsALineAfterTheSelection) {
    // The focus has to come first, because its arrival moves the caret to the start and would undo
    // the selection made below.
    focus(Notes);
    notes()->setPlainText("keep this");
    QTextCursor cursor = notes()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    notes()->setTextCursor(cursor);
    // A plain QPlainTextEdit would replace the selected "keep" with the line break. Here the break
    // goes in at position 4, after the selection, and the caret ends at 5.
    QTest::keyClick(notes(), Qt::Key_Return);
    EXPECT_EQ(notes()->toPlainText(), "keep\n this");
    EXPECT_EQ(notes()->textCursor().position(), 5);
}

TEST_F(FieldDialogTest, ColorPairIsPaintedAndOnlyAChangeRepaints) {
    FieldEdit* field = FieldEdit::Of(destination());
    EXPECT_EQ(field->colorPair(), (ColorPair{RgbColor(0, 0, 0), RgbColor(255, 255, 255)}));
    EXPECT_EQ(destination()->palette().color(QPalette::Base), QColor(255, 255, 255));

    focus(Notes);  // no caret blinking in the field watched
    PaintCounter paints(destination());
    // Takes the pair it already has, which must cause no repaint; processEvents runs first so that
    // a pending paint would be counted.
    field->takeColorPair(field->colorPair());
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    const ColorPair highlight{RgbColor(255, 255, 0), RgbColor(128, 0, 0)};
    field->takeColorPair(highlight);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(field->colorPair(), highlight);
    // A palette keeps separate colours for active and inactive windows, so both groups are tested;
    // otherwise the field could change colour when its window loses activation.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(destination()->palette().color(group, QPalette::Text), QColor(255, 255, 0));
        EXPECT_EQ(destination()->palette().color(group, QPalette::Base), QColor(128, 0, 0));
    }
    // The multi-line field paints its text on its viewport with the same pair.
    FieldEdit::Of(notes())->takeColorPair(highlight);
    EXPECT_EQ(notes()->viewport()->palette().color(QPalette::Base), QColor(128, 0, 0));
}

TEST_F(FieldDialogTest, DoubleClickIsPostedWithTheId) {
    for (int id : {Destination, Notes}) {
        QSignalSpy spy(FieldEdit::Of(control(id)), &FieldEdit::doubleClicked);
        QWidget* target = MouseTarget(control(id));
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        // Still zero right after the click, which shows that the signal waits for the event loop.
        EXPECT_EQ(spy.count(), 0);
        QApplication::processEvents();
        ASSERT_EQ(spy.count(), 1) << id;
        EXPECT_EQ(spy[0][0].toInt(), id);
    }
}

TEST_F(FieldDialogTest, FocusLossIsSentWithTheId) {
    QSignalSpy spy(FieldEdit::Of(destination()), &FieldEdit::focusLost);
    focus(Destination);
    // Calls setFocus directly, since the fixture's focus() also runs pending events and would hide
    // whether the signal was sent at once or posted.
    notes()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(spy.count(), 1);  // sent at once
    EXPECT_EQ(spy[0][0].toInt(), Destination);
}

TEST_F(FieldDialogTest, RightPressShowsTheFieldsHelp) {
    std::vector<std::string> shown;
    platform::ScopedService<platform::HelpPresenter> help(
        &platform::WindowServices::helpPresenter, [&](QWidget*, const std::string& name) { shown.push_back(name); });
    auto* own = new QLineEdit(&dialog_);
    platform::SetControlId(own, 300);
    // A help name given to Attach replaces the default, which is the field's control id as text:
    // "206" and "222" for the other two.
    FieldEdit::Attach(own, 10, "PASSWORD_HLP");
    for (QWidget* edit : {static_cast<QWidget*>(destination()), static_cast<QWidget*>(notes()),
                          static_cast<QWidget*>(own)}) {
        QWidget* target = MouseTarget(edit);
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, target->rect().center());
        QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, target->rect().center());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"206", "222", "PASSWORD_HLP"}));
}

}  // namespace
}  // namespace entry_aids_test
