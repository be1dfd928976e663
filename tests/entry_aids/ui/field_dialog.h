#pragma once
// A small dialog with two date fields, a line field, a multi-line field, OK and
// Cancel, built from a template of its own and shown (not run modally), so that tests
// move the focus and type as a user would.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "core/book_options.h"
#include "entry_aids/ui/date_edit.h"
#include "entry_aids/ui/entry_aid_controls.h"
#include "entry_aids/ui/field_edit.h"
#include "platform/resource_script.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_builder.h"
#include "tests/support/test_driver.h"

namespace entry_aids_test {

inline constexpr int LeftDate = 204;
inline constexpr int RightDate = 205;
inline constexpr int Destination = 206;
inline constexpr int Notes = 222;

inline const char* const FieldsTemplate = R"(
FIELDS_DLG DIALOG 0, 0, 180, 112
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Fields"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", 204, "DATEEDIT", WS_BORDER | WS_TABSTOP, 8, 8, 44, 12
    CONTROL "", 205, "DateEdit", WS_BORDER | WS_TABSTOP, 60, 8, 44, 12
    CONTROL "", 206, "EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 24, 164, 12
    CONTROL "", 222, "EDIT", ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 40, 164, 40
    CONTROL "OK", 1, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 90, 40, 14
    CONTROL "Cancel", 2, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 56, 90, 40, 14
END
)";

class FieldDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        entry_aids::RegisterEntryAidControls();
        auto parsed = platform::ParseResourceScript(FieldsTemplate, "fields.rc", [](const std::string& name) {
            return platform::IsControlClassRegistered(name);
        });
        ASSERT_TRUE(parsed.script.has_value()) << parsed.error;
        std::string error;
        ASSERT_TRUE(platform::BuildWindow(*parsed.script->dialog("FIELDS_DLG"), &dialog_, {}, &error)) << error;
        ASSERT_NE(entry_aids::FieldEdit::Attach(destination(), 78), nullptr);
        ASSERT_NE(entry_aids::FieldEdit::Attach(notes(), 4095), nullptr);
        dialog_.show();
        QApplication::setActiveWindow(&dialog_);
        QApplication::processEvents();
    }

    QWidget* control(int id) const { return platform::FindControl(&dialog_, id); }
    entry_aids::DateEdit* date(int id = LeftDate) const {
        return qobject_cast<entry_aids::DateEdit*>(control(id));
    }
    QLineEdit* destination() const { return qobject_cast<QLineEdit*>(control(Destination)); }
    QPlainTextEdit* notes() const { return qobject_cast<QPlainTextEdit*>(control(Notes)); }

    // Lets what was posted run; a box that came and went leaves the dialog active
    // again, as the window manager does.
    void settle() {
        QApplication::processEvents();
        if (QApplication::activeWindow() != &dialog_) {
            QApplication::setActiveWindow(&dialog_);
            QApplication::processEvents();
        }
    }
    // Moves the focus as a program does.
    void focus(int id, Qt::FocusReason reason = Qt::OtherFocusReason) {
        control(id)->setFocus(reason);
        settle();
    }
    testing_driver::DialogHandle handle() { return testing_driver::DialogHandle(&dialog_); }

    testing_driver::TestDriver driver_;
    QDialog dialog_;
};

}  // namespace entry_aids_test
