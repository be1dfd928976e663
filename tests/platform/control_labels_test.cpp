// Which static text names a control of a template: the label on its left on its first
// line, else the one just above it, else its group's caption; a text just right of it
// describes the value.
#include "platform/control_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/resource_script.h"

namespace {

const char* const Script = R"(T DIALOG 0, 0, 240, 200
BEGIN
    CONTROL "Lock after", -1, "STATIC", SS_LEFT, 12, 19, 38, 8
    CONTROL "", 301, "EDIT", ES_LEFT, 50, 17, 20, 12
    CONTROL "minutes", -1, "STATIC", SS_LEFT, 74, 19, 40, 8
    CONTROL "&Notes:", -1, "STATIC", SS_LEFT, 9, 139, 40, 8
    CONTROL "", 222, "EDIT", ES_MULTILINE, 9, 149, 148, 40
    CONTROL "Type:", -1, "STATIC", SS_LEFT, 9, 34, 40, 8
    CONTROL "User Category:", -1, "STATIC", SS_LEFT, 9, 49, 54, 8
    CONTROL "", 208, "COMBOBOX", CBS_DROPDOWN, 66, 32, 93, 133
    CONTROL "Enter length (1-20):", -1, "STATIC", SS_LEFT, 12, 93, 64, 8
    CONTROL "Select Password List:", -1, "BorShade", BSS_GROUP, 105, 5, 95, 121
    CONTROL "", 108, "LISTBOX", LBS_NOTIFY, 109, 18, 87, 108
    CONTROL "Far away", -1, "STATIC", SS_LEFT, 9, 70, 20, 8
    CONTROL "", 400, "EDIT", ES_LEFT, 60, 70, 20, 12
END
)";

TEST(ControlLabels, TheLabelAReaderOfTheDialogWouldTake) {
    const platform::ParseResult parsed =
        platform::ParseResourceScript(Script, "t.rc", [](const std::string&) { return true; });
    ASSERT_TRUE(parsed.script) << parsed.error;
    const platform::DialogTemplate* dialog = parsed.script->dialog("T");
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int id;
        const char* name;
        const char* description;
        bool fromAStaticText;
    };
    const Case cases[] = {
        {301, "Lock after", "minutes", true},
        // Above it, "&" and ":" left out.
        {222, "Notes", "", true},
        // A drop-down box is one line high, whatever its open list.
        {208, "Type", "", true},
        // A text left of a tall list's lower part is not its label; its group's is.
        {108, "Select Password List", "", false},
        // Too far to the left to belong to it.
        {400, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const platform::ControlLabels labels = platform::LabelsOf(*dialog, *dialog->control(c.id));
        EXPECT_EQ(labels.name, c.name);
        EXPECT_EQ(labels.description, c.description);
        EXPECT_EQ(labels.label != nullptr, c.fromAStaticText);
    }
}

}  // namespace
