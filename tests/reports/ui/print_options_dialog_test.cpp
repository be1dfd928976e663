/*
 * Drives the Print Options dialog and the save, load and font dialogs it opens. RunDialog shows
 * the dialog on a caller's copy of the option words; the handler given to the driver beforehand
 * clicks and checks while it is open, and the test then looks at what remained. Results end up in
 * three places: the option words in the working copy, grouping and ordering in
 * CurrentPrintSettings, and the font in CurrentReportFont. Templates pass through their file, so a
 * saved one outlives a cancelled dialog.
 */
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

#include "reports/report_font.h"
#include "reports/ui/print_options_dialog.h"
#include "reports/ui/report_printer.h"
#include "tests/reports/ui/reports_ui_fixture.h"

namespace {

using namespace reports;
using namespace reports_ui_test;
using platform::MessageResult;
using testing_driver::DialogHandle;

using PrintOptionsDialogTest = ReportsUiTest;

// Runs the dialog to its end and returns the button that closed it. The working words are passed
// by reference, and only OK changes them. OneRecordMode is set before execute, so the dialog opens
// in that mode.
int RunDialog(PrintOptionWords& working, bool oneRecord = false) {
    PrintOptionsDialog dialog(nullptr, working, "DATA.dat");
    dialog.OneRecordMode = oneRecord;
    return dialog.execute();
}

TEST_F(PrintOptionsDialogTest, TheFirstDialogShowsTheStartValuesAndOkKeepsThem) {
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    driver_.onDialog("PRINT_OPT", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "PRINT OPTIONS");
        // Ids 100 to 109 are the ten field boxes, and id 100 + n goes with word n of the options.
        for (int id = 100; id <= 109; ++id) EXPECT_TRUE(d.isChecked(id)) << id;
        EXPECT_TRUE(d.isChecked(InRowsButton));
        EXPECT_FALSE(d.isChecked(InColumnsButton));
        EXPECT_TRUE(d.isChecked(FieldNamesBox));
        EXPECT_FALSE(d.isChecked(SeparatePagesBox));
        EXPECT_TRUE(d.isChecked(PortraitButton));
        EXPECT_FALSE(d.isChecked(LandscapeButton));
        EXPECT_EQ(Combo(d, GroupByList)->currentText(), "NONE");
        EXPECT_EQ(Combo(d, GroupByList)->count(), 3);
        EXPECT_EQ(Combo(d, OrderByList)->currentText(), "Date");
        // The two pairs of radio buttons are independent.
        d.click(LandscapeButton);
        EXPECT_TRUE(d.isChecked(InRowsButton));
        d.click(PortraitButton);
        d.click(SeparatePagesBox);
        Combo(d, GroupByList)->setCurrentIndex(1);
        // The position in the list is not the stored code: the entry at index 3 is kept as
        // ordering 4.
        Combo(d, OrderByList)->setCurrentIndex(3);
        d.click(platform::IdOk);
    });
    ASSERT_EQ(RunDialog(working), platform::IdOk);
    // Landscape was clicked and taken back, so only the separate-pages word differs from the start
    // values. Grouping and ordering are not among these words.
    PrintOptionWords expected = PrintSettings{}.PrintOptions;
    expected[SeparatePagesWord] = 1;
    EXPECT_EQ(working, expected);
    EXPECT_EQ(CurrentPrintSettings().GroupByField, GroupByType);
    EXPECT_EQ(CurrentPrintSettings().OrderByField, 4);
    EXPECT_EQ(CurrentReportFont().face(), "Times New Roman");
}

TEST_F(PrintOptionsDialogTest, CancelLeavesTheWorkingCopyAndTheListsAsTheyWere) {
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    driver_.onDialog("PRINT_OPT", [](DialogHandle& d) {
        d.click(NoFieldsButton);
        // Grouping is kept outside the working copy, so the test has to check separately that
        // Cancel leaves it alone.
        Combo(d, GroupByList)->setCurrentIndex(2);
        d.click(platform::IdCancel);
    });
    EXPECT_EQ(RunDialog(working), platform::IdCancel);
    EXPECT_EQ(working, PrintSettings{}.PrintOptions);
    EXPECT_EQ(CurrentPrintSettings().GroupByField, NoGrouping);
}

TEST_F(PrintOptionsDialogTest, TheColumnLayoutLocksNotesNamesAndPagesAndChecksTheWidth) {
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    driver_.onDialog("PRINT_OPT", [](DialogHandle& d) {
        d.click(InColumnsButton);
        // Columns have no room for Notes, always carry captions and never start a page for each
        // record, so the three boxes are forced to fixed values and disabled.
        EXPECT_FALSE(d.isChecked(NotesBox));
        EXPECT_FALSE(d.isEnabled(NotesBox));
        EXPECT_TRUE(d.isChecked(FieldNamesBox));
        EXPECT_FALSE(d.isEnabled(FieldNamesBox));
        EXPECT_FALSE(d.isChecked(SeparatePagesBox));
        EXPECT_FALSE(d.isEnabled(SeparatePagesBox));
        // Nine columns of the default font do not fit a page.
        d.click(platform::IdOk);
        EXPECT_TRUE(d.dialog()->isVisible());
        d.click(NoFieldsButton);
        // The check for an empty selection applies in columns here and in rows further down, which
        // gives the second and third messages.
        d.click(platform::IdOk);
        EXPECT_TRUE(d.dialog()->isVisible());
        d.click(InRowsButton);
        EXPECT_TRUE(d.isEnabled(NotesBox));
        EXPECT_FALSE(d.isChecked(NotesBox));  // No Fields last set it off
        d.click(platform::IdOk);
        EXPECT_TRUE(d.dialog()->isVisible());
        // Turns Notes back on, and the column layout then has to drop it again. Clearing the
        // fields and picking two makes the report narrow enough for OK.
        d.click(AllFieldsButton);
        EXPECT_TRUE(d.isChecked(NotesBox));
        d.click(InColumnsButton);
        d.click(NoFieldsButton);
        d.click(100);
        d.click(101);
        d.click(platform::IdOk);
    });
    PrintOptionsDialog dialog(nullptr, working, "DATA.dat");
    ASSERT_EQ(dialog.execute(), platform::IdOk);
    const std::vector<platform::BoxRequest>& messages = driver_.messages();
    // One for each refused OK; the last OK passes without a message.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "Report too Wide! Select less columns, choose smaller font, or switch to Landscape.");
    EXPECT_EQ(messages[1].text, "Please, select at least one field.");
    EXPECT_EQ(messages[2].text, "Please, select at least one field.");
    for (const auto& message : messages) {
        EXPECT_EQ(message.caption, "Warning");
        EXPECT_EQ(message.icon, platform::MessageIcon::Stop);
    }
    // The dialog object is kept here, unlike in RunDialog, because the column list is read from it
    // after it has closed.
    ASSERT_EQ(dialog.columnList().size(), 2u);
    EXPECT_EQ(dialog.columnList()[1].caption, "Locked Destination");
    // The two layout words are stored separately and have to stay opposite.
    EXPECT_EQ(working[InColumnsWord], 1);
    EXPECT_EQ(working[InRowsWord], 0);
}

TEST_F(PrintOptionsDialogTest, ATemplateSavedUnderAnExistingNameReplacesItAndLoadsBack) {
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    driver_.onDialog("PRINT_OPT", [this](DialogHandle& d) {
        // The save dialog opens inside the click on the Save button, so its handler is set from
        // within the outer one, just before that click.
        driver_.onDialog("RPT_SAVE", [](DialogHandle& s) {
            s.type(101, "BANK");
            s.click(platform::IdOk);
        });
        d.click(SaveTemplateButton);
        d.click(102);  // Type off
        d.click(SeparatePagesBox);
        Combo(d, GroupByList)->setCurrentIndex(2);
        Combo(d, OrderByList)->setCurrentIndex(1);
        // The question comes up during the second save, so its answer has to be ready beforehand.
        // "Bank" matches the stored "BANK" because letter case does not count.
        driver_.answerMessages({MessageResult::Yes});
        driver_.onDialog("RPT_SAVE", [](DialogHandle& s) {
            s.type(101, "Bank");
            s.click(platform::IdOk);
        });
        d.click(SaveTemplateButton);
        // Cancel drops the changes made in this dialog but not the templates, which were already
        // written to their file.
        d.click(platform::IdCancel);
    });
    RunDialog(working);
    // Only the second save asked; the first found no template of that name.
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, "Report with this name already exists. Do you want to replace it?");
    EXPECT_EQ(driver_.messages()[0].caption, "Question");
    const ReportTemplateList stored = LoadReportTemplates().value;
    ASSERT_EQ(stored.size(), 1u);
    // The replacement brings its own spelling of the name along with its options.
    EXPECT_EQ(stored[0].name, "Bank");
    EXPECT_EQ(stored[0].GroupByField, GroupByCategory);

    driver_.onDialog("PRINT_OPT", [this](DialogHandle& d) {
        // Type is on again, as the cancelled dialog left the working copy alone; the load below is
        // what turns it off.
        EXPECT_TRUE(d.isChecked(102));
        // Nothing is picked, so OK takes the only template in the list.
        driver_.onDialog("RPT_LOAD", [](DialogHandle& l) { l.click(platform::IdOk); });
        d.click(LoadTemplateButton);
        EXPECT_FALSE(d.isChecked(102));
        EXPECT_TRUE(d.isChecked(SeparatePagesBox));
        EXPECT_EQ(Combo(d, GroupByList)->currentText(), "User Category");
        EXPECT_EQ(Combo(d, OrderByList)->currentText(), "Locked Destination");
        d.click(platform::IdOk);
    });
    ASSERT_EQ(RunDialog(working), platform::IdOk);
    EXPECT_EQ(working[2], 0);
    EXPECT_EQ(working[SeparatePagesWord], 1);
    EXPECT_EQ(CurrentPrintSettings().GroupByField, GroupByCategory);
}

// The font dialog opens on the report font; OK without a change and Cancel after one
// keep it exactly (face name included), and only a chosen font replaces it.
TEST_F(PrintOptionsDialogTest, TheFontDialogStartsOnTheReportFontAndKeepsItUnlessOneIsChosen) {
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    ReportPrinter printer("DATA.dat");
    // Worked out from the printer's resolutions, so the test does not depend on fixed sizes.
    const ReportFontDescription standard = DefaultReportFont(printer.printerResolutionY, printer.screenResolutionY);
    // The actions are captured by value, since the handler runs only later, when the click on the
    // Fonts button opens the font dialog.
    const auto answerFont = [this](std::function<void(QFontDialog&)> actions) {
        driver_.onDialog("CHOOSE_FONT", [actions](DialogHandle& f) {
            auto* fonts = qobject_cast<QFontDialog*>(f.dialog());
            ASSERT_NE(fonts, nullptr);
            actions(*fonts);
        });
    };
    const auto bigger = [](QFontDialog& fonts) {
        QFont font = fonts.currentFont();
        font.setPointSize(20);
        fonts.setCurrentFont(font);
    };
    driver_.onDialog("PRINT_OPT", [&](DialogHandle& d) {
        answerFont([&](QFontDialog& fonts) {
            const QFont shown = fonts.currentFont();
            // Times New Roman may not be installed. The dialog then shows the family Qt puts in
            // its place, while the report font keeps the name it was given.
            EXPECT_TRUE(QFontDatabase::families().contains(shown.family())) << shown.family().toStdString();
            EXPECT_EQ(shown.family(), QFontInfo(QFont("Times New Roman")).family());
            // Points become pixels by resolution / 72; 12 points at 96 dots an inch, for example,
            // make 16 pixels.
            EXPECT_NEAR(shown.pointSizeF() * printer.screenResolutionY / 72.0, DefaultScreenFontHeight, 1.0);
            fonts.accept();
        });
        d.click(FontsButton);
        // Accepting the dialog unchanged must not write the substitute family or a rounded size
        // back into the report font.
        EXPECT_EQ(CurrentReportFont(), standard);
        EXPECT_EQ(CurrentReportFont().face(), "Times New Roman");

        answerFont([&](QFontDialog& fonts) {
            bigger(fonts);
            fonts.reject();
        });
        d.click(FontsButton);
        EXPECT_EQ(CurrentReportFont(), standard);

        answerFont([&](QFontDialog& fonts) {
            bigger(fonts);
            fonts.accept();
        });
        d.click(FontsButton);
        EXPECT_GT(CurrentReportFont().height, standard.height);
        // Once a font is really chosen, the name stored is that of the family shown in the dialog,
        // which may be the substitute.
        EXPECT_EQ(CurrentReportFont().face(), QFontInfo(QFont("Times New Roman")).family().toStdString());
        d.click(platform::IdCancel);
    });
    RunDialog(working);
}

TEST_F(PrintOptionsDialogTest, InOneRecordModeTheListsStayEmptyAndATemplateSetsOnlyTheSwitches) {
    ReportTemplateList list;
    ReportTemplate bank;
    bank.name = "Bank";
    bank.options = PrintSettings{}.PrintOptions;
    bank.options[0] = 0;
    // Grouping by type is in the template only to show that it is not taken over: the setting is
    // still NoGrouping at the end.
    bank.GroupByField = GroupByType;
    bank.font = DefaultReportFont(96, 96);
    bank.font.setFace("DejaVu Sans");
    list.insert(bank);
    // The load dialog gets its templates from the file, so this one has to be saved before the
    // dialog runs.
    ASSERT_EQ(SaveReportTemplates(list).status, platform::FileStatus::Written);
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    driver_.onDialog("PRINT_OPT", [this](DialogHandle& d) {
        EXPECT_FALSE(d.isEnabled(GroupByList));
        driver_.onDialog("RPT_LOAD", [](DialogHandle& l) { l.click(platform::IdOk); });
        d.click(LoadTemplateButton);
        EXPECT_FALSE(d.isChecked(100));
        // Loading must not fill the lists either, as there is nothing to group or order in a
        // single record.
        EXPECT_EQ(Combo(d, GroupByList)->count(), 0);
        d.click(platform::IdOk);
    });
    ASSERT_EQ(RunDialog(working, true), platform::IdOk);
    EXPECT_EQ(working[0], 0);
    EXPECT_EQ(CurrentPrintSettings().GroupByField, NoGrouping);
    // The font does come from the template in this mode, along with the option words.
    EXPECT_EQ(CurrentReportFont().face(), "DejaVu Sans");
}

}  // namespace
