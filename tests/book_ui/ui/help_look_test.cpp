/*
 * Shows real widgets and reads back their colours, geometry, focus and captions to pin down how
 * help dialogs, help buttons, field combo boxes, the spine and the help viewer look and behave.
 * Dialogs go through the fixture's driver: a test first registers a handler under the dialog's id,
 * then triggers the dialog, and the handler inspects it and clicks button 1 to end it. What a
 * handler sees travels back in captured variables, which the test body checks afterwards.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "appearance/color_scheme.h"
#include "appearance/ui/qt_color.h"
#include "book_ui/field_combo_box.h"
#include "book_ui/help_button.h"
#include "book_ui/help_dialog.h"
#include "book_ui/help_viewer.h"
#include "book_ui/spine_control.h"
#include "platform/ui/control_id.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/shade_control.h"
#include "tests/book_ui/ui/book_look_fixture.h"

namespace {

using namespace book_ui;

const QColor Cyan(0, 255, 255);

using HelpLookTest = BookLookTest;

TEST_F(HelpLookTest, HelpDialogIsCyanWithShadowsThatFollowItsMoves) {
    QWidget owner;
    // Set as the handler's last step before the closing click. An ASSERT inside the lambda only
    // returns from the lambda, so this flag is what shows that the handler got to its end.
    bool checked = false;
    driver.onDialog("160", [&](testing_driver::DialogHandle& handle) {
        QApplication::processEvents();
        auto* dialog = qobject_cast<HelpDialog*>(handle.dialog());
        ASSERT_NE(dialog, nullptr);
        auto* group = qobject_cast<platform::ShadeControl*>(handle.control(101));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->requestColor(), Cyan);
        // The group above only states the colour it asks for; a grabbed pixel near the corner
        // shows what the dialog really paints.
        EXPECT_EQ(dialog->grab().toImage().pixelColor(2, 2), Cyan);

        // Each shadow is a strip 10 pixels thick, shifted 10 along its edge. A frame at (100, 50)
        // of 200 x 120 has its bottom shadow at (110, 170), 200 x 10, and its right one at (300,
        // 60), 10 x 120.
        auto expectShadowsBeside = [dialog] {
            const QRect f = dialog->frameGeometry();
            ASSERT_NE(dialog->bottomShadow(), nullptr);
            ASSERT_NE(dialog->rightShadow(), nullptr);
            EXPECT_EQ(dialog->bottomShadow()->geometry(), QRect(f.x() + 10, f.y() + f.height(), f.width(), 10));
            EXPECT_EQ(dialog->rightShadow()->geometry(), QRect(f.x() + f.width(), f.y() + 10, 10, f.height()));
            EXPECT_TRUE(dialog->bottomShadow()->isVisible());
            EXPECT_FALSE(dialog->rightShadow()->isEnabled());
        };
        {
            SCOPED_TRACE("shown");
            expectShadowsBeside();
        }
        // Showing the shadows must not take the activation away from the dialog.
        EXPECT_EQ(QApplication::activeWindow(), dialog);
        // Focus is placed before the move, so that the later check can tell whether repositioning
        // the shadows disturbed it.
        handle.focus(1);
        dialog->move(dialog->pos() + QPoint(37, 21));
        QApplication::processEvents();
        {
            SCOPED_TRACE("moved");
            expectShadowsBeside();
        }
        EXPECT_EQ(QApplication::focusWidget(), handle.control(1));
        checked = true;
        handle.click(1);
    });
    ShowHelpDialog(&owner, "160");
    EXPECT_TRUE(checked);
}

TEST_F(HelpLookTest, RightPressOnAHelpButtonShowsTheDialogOfItsId) {
    QWidget window;
    auto* load = new platform::PictureButton(137, "L&oad", &window);
    // The existing button itself comes back, not a new one; an id that no control has gives null.
    ASSERT_EQ(MakeHelpButton(&window, 137), load);
    EXPECT_EQ(MakeHelpButton(&window, 999), nullptr);
    ShowWindow(&window);
    QString caption;
    driver.onDialog("137", [&](testing_driver::DialogHandle& dialog) {
        caption = dialog.dialog()->windowTitle();
        dialog.click(1);
    });
    // The caption is checked right after the press, with no event loop run by the test in between,
    // so the dialog has to open and end within the press.
    QTest::mousePress(load, Qt::RightButton, Qt::NoModifier, load->rect().center());
    EXPECT_EQ(caption, "LOAD BOOK");
}

// Gives each test a visible window with one filled combo box of id 210. The window is the parent
// of the box and deletes it, so the raw pointer must not be deleted here.
class FieldComboBoxTest : public BookLookTest {
protected:
    void SetUp() override {
        box = new FieldComboBox(210, &window);
        box->addItems({"Bank", "Home", "Work"});
        box->setGeometry(10, 10, 150, box->sizeHint().height());
        ShowWindow(&window);
    }
    QWidget window;
    FieldComboBox* box = nullptr;
};

TEST_F(FieldComboBoxTest, RightPressOnTheEditPartShowsItsHelpOnce) {
    int shown = 0;
    driver.onDialog("210", [&](testing_driver::DialogHandle& dialog) {
        ++shown;
        EXPECT_EQ(dialog.dialog()->parentWidget(), &window);
        dialog.click(1);
    });
    // The line edit is a child widget covering the edit part and gets the mouse events itself, so
    // the press is aimed at it and not at the box.
    QTest::mousePress(box->lineEdit(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // The release completes the click, and the pending events then run, so that a second help
    // request from either would still be counted.
    QTest::mouseRelease(box->lineEdit(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);  // a second dialog would fail as unexpected
}

TEST_F(FieldComboBoxTest, RightPressOnTheOpenListClosesItAndShowsItsHelpOnce) {
    box->showPopup();
    QApplication::processEvents();
    // An item view receives its mouse events on the viewport, so that is the widget to press.
    QWidget* list = box->view()->viewport();
    ASSERT_TRUE(list->isVisible());
    int shown = 0;
    driver.onDialog("210", [&](testing_driver::DialogHandle& dialog) {
        ++shown;
        dialog.click(1);
    });
    QTest::mousePress(list, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(box->view()->isVisible());
}

TEST_F(FieldComboBoxTest, EditAreaAndListTakeTheColoursOfSlotsNineAndTen) {
    const appearance::ColorScheme& scheme = appearance::CurrentColorScheme();
    // Expected colours come from the current scheme and not from constants, so the test holds
    // whichever scheme is active.
    const QColor text = appearance::ToQColor(appearance::SlotColor(scheme, appearance::DwOtherFieldsText));
    const QColor background = appearance::ToQColor(appearance::SlotColor(scheme, appearance::DwOtherFieldsBackground));
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Text), text);
    EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Base), background);
    // The drop-down list is a widget with a palette of its own; colouring the line edit alone
    // would not reach it.
    EXPECT_EQ(box->view()->palette().color(QPalette::Text), text);
    EXPECT_EQ(box->view()->palette().color(QPalette::Base), background);
}

TEST_F(FieldComboBoxTest, TakesThePlaceOfATemplateBox) {
    auto* before = new QLineEdit(&window);
    auto* templateBox = new QComboBox(&window);
    templateBox->setEditable(true);
    // Differs from Qt's default of 32767, so finding 78 on the new box shows that the limit was
    // carried over.
    templateBox->lineEdit()->setMaxLength(78);
    templateBox->setGeometry(20, 40, 120, 22);
    platform::SetControlId(templateBox, 208);
    auto* after = new QLineEdit(&window);
    QWidget::setTabOrder(before, templateBox);
    QWidget::setTabOrder(templateBox, after);
    // The window is already visible, and children added to a visible parent stay hidden until
    // shown. Tab skips hidden widgets, so the focus checks below need this.
    for (QWidget* control : {static_cast<QWidget*>(before), static_cast<QWidget*>(templateBox), static_cast<QWidget*>(after)}) {
        control->show();
    }

    FieldComboBox* replaced = FieldComboBox::ReplaceControl(&window, 208, "208");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(platform::FindControl(&window, 208), replaced);
    EXPECT_EQ(replaced->geometry(), QRect(20, 40, 120, 22));
    EXPECT_EQ(replaced->lineEdit()->maxLength(), 78);
    // Tab from the field before reaches the box, and then the field after.
    before->setFocus();
    QApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(replaced->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(FieldComboBox::ReplaceControl(&window, 999), nullptr);
}

TEST_F(HelpLookTest, SpineFillsTheGapWithTheTopLeftOfItsBitmap) {
    QWidget window;
    window.resize(300, 420);
    auto* left = new platform::ShadeControl(platform::ShadeControl::Kind::Panel, "", &window);
    platform::SetControlId(left, 127);
    left->setGeometry(6, 6, 100, 382);
    auto* right = new platform::ShadeControl(platform::ShadeControl::Kind::Panel, "", &window);
    platform::SetControlId(right, 128);
    // The panels start at different heights to show which edges count: the spine runs from the
    // right panel's top, 8, to the left panel's bottom, 388, and not from 6 or to 390.
    right->setGeometry(136, 8, 100, 382);

    SpineControl* spine = CreateSpine(&window);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(platform::ControlId(spine), 803);
    EXPECT_EQ(spine->targetWidth(), 30);    // 136 - (6 + 100)
    EXPECT_EQ(spine->targetHeight(), 380);  // (6 + 382) - 8
    EXPECT_EQ(spine->geometry(), QRect(106, 8, 30, 380));
    // Unstretched, the spine shows the bitmap's top left pixel for pixel.
    const QImage bitmap = platform::Picture(1803);
    const QImage drawn = spine->grab().toImage();
    // The first pixel, one inside, and the last pixel of the 30 x 380 area.
    for (QPoint p : {QPoint(0, 0), QPoint(15, 19), QPoint(29, 379)}) {
        EXPECT_EQ(drawn.pixelColor(p), bitmap.pixelColor(p)) << p.x() << "," << p.y();
    }
}

TEST_F(HelpLookTest, SpineTakesThePlaceOfATemplateControl) {
    QWidget window;
    auto* left = new platform::ShadeControl(platform::ShadeControl::Kind::Panel, "", &window);
    platform::SetControlId(left, 127);
    left->setGeometry(6, 5, 237, 382);
    auto* placeholder = new platform::PictureButton(803, "", &window);
    placeholder->setGeometry(243, 5, 30, 380);
    auto* right = new platform::ShadeControl(platform::ShadeControl::Kind::Panel, "", &window);
    platform::SetControlId(right, 128);
    right->setGeometry(273, 5, 238, 382);

    SpineControl* spine = CreateSpine(&window);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(platform::FindControl(&window, 803), spine);
    // The placeholder's own rectangle is kept, 380 high, while the target height comes from the
    // panels: (5 + 382) - 5 = 382.
    EXPECT_EQ(spine->geometry(), QRect(243, 5, 30, 380));
    EXPECT_EQ(spine->targetHeight(), 382);
    // No events run after CreateSpine, so the placeholder must have left the window by the time it
    // returns; a pending deleteLater would still leave it in this list.
    EXPECT_EQ(window.findChildren<platform::PictureButton*>().size(), 0);
}

TEST_F(HelpLookTest, HelpViewerOpensTheContentsPageInOneWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("kivrolen.hlp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><h1><a name=\"contents\"></a>Contents</h1><p>Help text</p></body></html>");
    // Closing flushes the buffered text to disk before the viewer reads the file.
    file.close();

    // Declared after the folder and so destroyed before it: the owner takes its child, the viewer,
    // along while the file still exists.
    QWidget owner;
    OpenHelpFileAt(&owner, path);
    QWidget* viewer = HelpViewerWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->parentWidget(), &owner);
    auto* browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().fragment(), "contents");
    EXPECT_TRUE(browser->toPlainText().contains("Help text"));

    // A second request must reuse the open window, so the pointer stays the same.
    OpenHelpFileAt(&owner, path);
    EXPECT_EQ(HelpViewerWindow(), viewer);
    EXPECT_TRUE(driver.messages().empty());
}

TEST_F(HelpLookTest, MissingHelpFileIsReported) {
    QTemporaryDir folder;
    QWidget owner;
    // The folder exists but nothing was written to it, so the path names no file.
    OpenHelpFileAt(&owner, folder.filePath("kivrolen.hlp"));
    // Must stop the test on failure, since the lines below index the first message.
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.messages()[0].caption, "ERROR");
    EXPECT_NE(driver.messages()[0].text.find("kivrolen.hlp"), std::string::npos);
    EXPECT_EQ(driver.messages()[0].owner, &owner);
}

}  // namespace
