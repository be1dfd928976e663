/*
 * Plays the user in the two template dialogs, the one that asks for a name and the one that picks
 * or deletes a template, and checks what each hands back to its caller. A handler is queued on the
 * driver before the call that opens its dialog, because that call returns only after the handler
 * has closed it. Leaving by Esc or Cancel has to give an empty optional.
 */
#include <QLineEdit>
#include <QListWidget>

#include "appearance/ui/template_list_dialog.h"
#include "appearance/ui/template_name_dialog.h"
#include "tests/appearance/ui/appearance_ui_fixture.h"

namespace {

using namespace appearance;
using namespace appearance_ui_test;
using platform::MessageResult;
using testing_driver::DialogHandle;

using TemplateDialogsTest = AppearanceUiTest;

TEST_F(TemplateDialogsTest, TheNameDialogAnswersTheTypedNameOnOkOnly) {
    driver_.onDialog("RPT_SAVE", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "SAVE TEMPLATE");
        EXPECT_EQ(d.text(101), "");
        // The answer must hold exactly TemplateNameLimit characters, so these 85 have to be at
        // least that many to show the cut.
        d.type(101, QString(85, QLatin1Char('x')));
        d.click(platform::IdOk);
    });
    const std::optional<std::string> name = AskTemplateName(nullptr);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, std::string(TemplateNameLimit, 'x'));

    driver_.onDialog("RPT_SAVE", [](DialogHandle& d) {
        d.type(101, "Dropped");
        d.press(Qt::Key_Escape);
    });
    EXPECT_FALSE(AskTemplateName(nullptr).has_value());
}

TEST_F(TemplateDialogsTest, TheListDialogDeletesThroughItsCallerAndAnswersTheChosenPosition) {
    std::vector<std::size_t> deleted;
    // Answers the question that the delete button raises; the size check on the messages below
    // proves it was asked once.
    driver_.answerMessages({MessageResult::Yes});
    driver_.onDialog("RPT_LOAD", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "LOAD TEMPLATE");
        QListWidget* names = List(d, TemplateNameList);
        EXPECT_EQ(SelectedRow(names), 0);
        ClickRow(names, 2);
        d.click(DeleteTemplateButton);
        EXPECT_EQ(ListTexts(names), (std::vector<std::string>{"one", "two"}));
        // Row 1 is "two" in the shortened list, so the answer is a position counted after the
        // delete.
        ClickRow(names, 1);
        d.click(platform::IdOk);
    });
    const std::optional<std::size_t> chosen =
        ChooseTemplate(nullptr, {"one", "two", "three"}, [&deleted](std::size_t index) {
            deleted.push_back(index);
            return true;
        });
    EXPECT_EQ(deleted, std::vector<std::size_t>{2});
    EXPECT_EQ(chosen, std::optional<std::size_t>(1));
    ASSERT_EQ(driver_.messages().size(), 1u);

    driver_.onDialog("RPT_LOAD", [](DialogHandle& d) { d.click(platform::IdCancel); });
    EXPECT_FALSE(ChooseTemplate(nullptr, {"one"}, [](std::size_t) { return true; }).has_value());
}

}  // namespace
