/*
 * Turns resource script text into Qt widgets and checks the result against the template. Most
 * tests parse a small script, build it into a plain QWidget and look controls up by id; the window
 * goes unshown unless a test needs real mouse input. Commands and errors come back through a
 * callback and a string, both of which may be left out. Two tests skip the parser: one fills in a
 * template by hand, the other creates shade controls directly.
 */
#include "platform/ui/window_builder.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/control_classes.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/shade_control.h"

namespace {

// A parse failure marks the test as failed with the parser's message and returns an empty script
// instead of stopping. The callback tells the parser which class names are registered.
platform::ResourceScript Parse(const std::string& text) {
    auto result = platform::ParseResourceScript(
        text, "test.rc", [](const std::string& name) { return platform::IsControlClassRegistered(name); });
    EXPECT_TRUE(result.script.has_value()) << result.error;
    return result.script.value_or(platform::ResourceScript{});
}

const char* const Sample = R"(
SAMPLE_DLG DIALOG 10, 20, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Sample"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", -1, "BorShade", BSS_GROUP, 4, 4, 100, 60
    CONTROL "", 100, "EDIT", ES_PASSWORD | WS_TABSTOP, 8, 10, 80, 12, LIMIT 25
    CONTROL "", 101, "EDIT", ES_MULTILINE, 8, 26, 80, 30, LIMIT 10
    CONTROL "", 102, "COMBOBOX", CBS_DROPDOWNLIST, 110, 10, 80, 60
    CONTROL "", 103, "LISTBOX", LBS_SORT, 110, 30, 80, 40
    CONTROL "Hidden", 104, "BUTTON", BS_PUSHBUTTON | NOT WS_VISIBLE, 8, 80, 30, 12
    CONTROL "Off", 105, "BorCheck", BS_AUTOCHECKBOX | WS_DISABLED, 40, 80, 30, 10
    CONTROL "OK", 1, "BorBtn", BS_DEFPUSHBUTTON, 150, 80, 32, 14
END
)";

// One script covers each style under test, so a control's id here ties the check to its line in
// Sample.
TEST(WindowBuilder, BuildsEveryControlWithItsIdStylesAndLimits) {
    platform::ResourceScript script = Parse(Sample);
    QWidget window;
    std::vector<int> commands;
    std::string error;
    ASSERT_TRUE(platform::BuildWindow(*script.dialog("SAMPLE_DLG"), &window,
                                      [&](int id) { commands.push_back(id); }, &error))
        << error;

    auto* password = qobject_cast<QLineEdit*>(platform::FindControl(&window, 100));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 25);

    auto* notes = qobject_cast<QPlainTextEdit*>(platform::FindControl(&window, 101));
    ASSERT_NE(notes, nullptr);
    // Thirteen characters go in and the limit of 10 must cut them, even though the text is set by
    // code and not typed.
    notes->setPlainText("0123456789ABC");
    EXPECT_EQ(notes->toPlainText().size(), 10);

    auto* box = qobject_cast<QComboBox*>(platform::FindControl(&window, 102));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    auto* list = qobject_cast<QListWidget*>(platform::FindControl(&window, 103));
    ASSERT_NE(list, nullptr);
    // A sorted list box orders as the platform's did, letter case ignored; an entry
    // joins after its equals, however it is added.
    list->addItem("cherry");
    list->addItems({"Banana", "apple", "Apple"});
    // Asks for row 0, yet "date" must end up last: the sorted list overrides the requested row.
    // "Apple" was added after "apple" and so follows it.
    list->insertItem(0, "date");
    QStringList order;
    for (int row = 0; row < list->count(); ++row) order << list->item(row)->text();
    EXPECT_EQ(order, (QStringList{"apple", "Apple", "Banana", "cherry", "date"}));

    // The window is never shown, so isVisible() would be false for every control. isVisibleTo()
    // tells whether this one was hidden in its own right.
    EXPECT_FALSE(platform::FindControl(&window, 104)->isVisibleTo(&window));
    EXPECT_FALSE(platform::FindControl(&window, 105)->isEnabled());

    auto* ok = qobject_cast<QPushButton*>(platform::FindControl(&window, 1));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // The click must reach the command callback with the control's id, 1, exactly once.
    ok->click();
    EXPECT_EQ(commands, std::vector<int>{1});
}

TEST(WindowBuilder, PictureButtonWithoutFacesShowsItsText) {
    platform::ResourceScript script = Parse(Sample);
    QWidget window;
    ASSERT_TRUE(platform::BuildWindow(*script.dialog("SAMPLE_DLG"), &window, {}, nullptr));
    auto* ok = qobject_cast<platform::PictureButton*>(platform::FindControl(&window, 1));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->hasFaces());
    EXPECT_EQ(ok->text(), "OK");
}

// A horizontal dialog unit is a quarter of the font's base width and a vertical one an eighth of
// its base height. So 100 units across are 25 base widths, and 40 units down are 5 base heights,
// give or take a pixel of rounding.
TEST(WindowBuilder, GeometryFollowsTheDialogFont) {
    QFont small = platform::DialogFont(8, "MS Sans Serif");
    QFont large = platform::DialogFont(16, "MS Sans Serif");
    QRect a = platform::DialogUnitsToPixels(small, 40, 80, 100, 40);
    QRect b = platform::DialogUnitsToPixels(large, 40, 80, 100, 40);
    QSizeF base = platform::DialogBaseUnits(small);
    EXPECT_NEAR(a.width(), 100 * base.width() / 4, 1.0);
    EXPECT_NEAR(a.height(), 40 * base.height() / 8, 1.0);
    // Doubling the point size should about double the pixels. The tolerance is wide because font
    // metrics do not scale exactly.
    EXPECT_NEAR(static_cast<double>(b.width()) / a.width(), 2.0, 0.25);
    EXPECT_NEAR(static_cast<double>(b.top()) / a.top(), 2.0, 0.25);
}

TEST(WindowBuilder, ListBoxShowsWholeRowsUnlessTemplateSaysOtherwise) {
    // Heights in dialog units that no row height divides: a plain list box shrinks to
    // its last whole row, one with LBS_NOINTEGRALHEIGHT keeps the template's height.
    platform::ResourceScript script = Parse(R"(
ROWS_DLG DIALOG 0, 0, 200, 200
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", 110, "LISTBOX", LBS_NOTIFY, 0, 0, 80, 101
    CONTROL "", 111, "LISTBOX", LBS_SORT, 90, 0, 80, 133
    CONTROL "", 112, "LISTBOX", LBS_NOINTEGRALHEIGHT, 0, 110, 80, 41
END
)");
    QWidget window;
    const platform::DialogTemplate& dialog = *script.dialog("ROWS_DLG");
    ASSERT_TRUE(platform::BuildWindow(dialog, &window, {}, nullptr));
    const QFont font = platform::DialogFont(8, "MS Sans Serif");
    for (int id : {110, 111, 112}) {
        SCOPED_TRACE(id);
        auto* list = qobject_cast<QListWidget*>(platform::FindControl(&window, id));
        ASSERT_NE(list, nullptr);
        const platform::ControlTemplate& control = *std::find_if(
            dialog.controls.begin(), dialog.controls.end(), [id](const auto& c) { return c.id == id; });
        // Uses the same font as the template's FONT line; another font would give a different
        // pixel height to compare with.
        const int templateHeight =
            platform::DialogUnitsToPixels(font, control.x, control.y, control.width, control.height).height();
        // sizeHintForRow() returns -1 for a row that does not exist, so the list needs an item
        // before its row height can be read.
        list->addItem("row");
        const int row = list->sizeHintForRow(0);
        // The frame takes its width at both the top and the bottom, and only the rest is available
        // to rows.
        const int inside = list->height() - 2 * list->frameWidth();
        if (id == 112) {
            EXPECT_EQ(list->height(), templateHeight);
        } else {
            // The box holds whole rows, is no taller than the template and loses less than one
            // row. With 16 pixel rows, a 1 pixel frame and a template height of 100, six rows fill
            // 96, the box is 98 high, and 98 + 16 is more than 100.
            EXPECT_EQ(inside % row, 0) << "inside " << inside << ", row " << row;
            EXPECT_LE(list->height(), templateHeight);
            EXPECT_GT(list->height() + row, templateHeight);
        }
    }
}

// The template is filled in by hand so that the unknown class reaches BuildWindow without going
// through the parser's class check. The message must name both the dialog and the line, so that
// the faulty entry can be found.
TEST(WindowBuilder, UnknownClassIsRejectedWithTemplateAndLine) {
    platform::DialogTemplate dialog;
    dialog.name = "BROKEN_DLG";
    platform::ControlTemplate control;
    control.className = "NOSUCHCLASS";
    control.line = 7;
    dialog.controls.push_back(control);
    QWidget window;
    std::string error;
    EXPECT_FALSE(platform::BuildWindow(dialog, &window, {}, &error));
    EXPECT_NE(error.find("BROKEN_DLG"), std::string::npos) << error;
    EXPECT_NE(error.find("line 7"), std::string::npos) << error;
}

TEST(WindowBuilder, ShadeAsksItsWindowsForTheColour) {
    // Answers for id 127 alone, so the test can tell a colour that was given from a request that
    // was declined.
    struct Host : QWidget, platform::ShadeColorProvider {
        std::optional<QColor> shadeColor(const platform::ShadeControl* shade) override {
            if (platform::ControlId(shade) == 127) return QColor(Qt::red);
            return std::nullopt;
        }
    } host;
    // A plain widget between the host and the shades: the request has to climb past a parent that
    // is no colour provider.
    auto* inner = new QWidget(&host);
    auto* page = new platform::ShadeControl(platform::ShadeControl::Kind::Panel, "", inner);
    platform::SetControlId(page, 127);
    auto* bar = new platform::ShadeControl(platform::ShadeControl::Kind::Panel, "", inner);
    platform::SetControlId(bar, -1);
    EXPECT_EQ(page->requestColor(), QColor(Qt::red));
    EXPECT_EQ(bar->requestColor(), std::nullopt);

    // A dialog owned by that window keeps its shades to itself.
    QWidget dialog(&host, Qt::Dialog);
    auto* frame = new platform::ShadeControl(platform::ShadeControl::Kind::Group, "Sort By:", &dialog);
    // The same id the host paints red, so an empty answer here can only mean that the request
    // stopped at the dialog and never reached the host.
    platform::SetControlId(frame, 127);
    EXPECT_EQ(frame->requestColor(), std::nullopt);
}

// The script lists the shade after the radio button. Stacked in that order the shade would lie on
// top and cover it, so the builder has to put it underneath.
TEST(WindowBuilder, ShadesLieUnderTheControlsTheyFrame) {
    platform::ResourceScript script = Parse(R"(
FRAMED_DLG DIALOG 0, 0, 100, 100
BEGIN
    CONTROL "Date", 101, "BorRadio", BS_AUTORADIOBUTTON | WS_GROUP, 8, 18, 50, 10
    CONTROL "Sort By:", -1, "BorShade", BSS_GROUP, 4, 6, 82, 89
END
)");
    QWidget window;
    ASSERT_TRUE(platform::BuildWindow(*script.dialog("FRAMED_DLG"), &window, {}, nullptr));
    const QObjectList& stack = window.children();  // bottom first
    // indexOf() takes a non-const pointer; the cast is only for the lookup and nothing is changed
    // through it.
    auto position = [&](const QObject* child) { return stack.indexOf(const_cast<QObject*>(child)); };
    EXPECT_LT(position(window.findChild<platform::ShadeControl*>()), position(platform::FindControl(&window, 101)));
}

}  // namespace

namespace {

// WS_GROUP opens a new group, so 101 and 102 form one and 111 and 112 the other. All four have to
// be told apart by group although they belong to the same window.
TEST(WindowBuilder, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
    platform::ResourceScript script = Parse(R"(
GROUPS_DLG DIALOG 0, 0, 100, 100
BEGIN
    CONTROL "One", 101, "BorRadio", BS_AUTORADIOBUTTON | WS_GROUP, 4, 4, 40, 10
    CONTROL "Five", 102, "BorRadio", BS_AUTORADIOBUTTON, 4, 14, 40, 10
    CONTROL "A-Z", 111, "BorRadio", BS_AUTORADIOBUTTON | WS_GROUP, 4, 30, 40, 10
    CONTROL "0-9", 112, "BorRadio", BS_AUTORADIOBUTTON, 4, 40, 40, 10
END
)");
    QWidget window;
    ASSERT_TRUE(platform::BuildWindow(*script.dialog("GROUPS_DLG"), &window, {}, nullptr));
    auto radio = [&](int id) { return qobject_cast<QAbstractButton*>(platform::FindControl(&window, id)); };
    radio(101)->click();
    radio(112)->click();
    EXPECT_TRUE(radio(101)->isChecked());
    EXPECT_TRUE(radio(112)->isChecked());
    // Choosing 102 clears 101, its partner, while 112 in the other group keeps its mark.
    radio(102)->click();
    EXPECT_FALSE(radio(101)->isChecked());
    EXPECT_TRUE(radio(112)->isChecked());
    // A click anywhere in the control's rectangle counts, not only on its text.
    window.show();
    QAbstractButton* wide = radio(111);
    // Two pixels in from the right edge, well past the end of the short text "A-Z".
    QTest::mouseClick(wide, Qt::LeftButton, Qt::NoModifier, QPoint(wide->width() - 2, wide->height() / 2));
    EXPECT_TRUE(wide->isChecked());
}

}  // namespace
