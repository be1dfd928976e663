// Every control id a dialog's code relies on is in that dialog's template, so the
// loud lookup in Dialog never fires in the program.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "appearance/ui/colors_dialog.h"
#include "appearance/ui/template_list_dialog.h"
#include "appearance/ui/template_name_dialog.h"
#include "book_ui/detail_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_record_page.h"
#include "book_ui/toc_window.h"
#include "core/ui/enter_password_dialog.h"
#include "core/ui/kivrolen_app.h"
#include "core/ui/options_dialog.h"
#include "core/ui/password_dialog.h"
#include "core/ui/security_dialog.h"
#include "entry_aids/calendar.h"
#include "entry_aids/ui/calendar_dialog.h"
#include "entry_aids/ui/generate_dialog.h"
#include "entry_aids/ui/lists_dialog.h"
#include "finding/ui/filters_dialog.h"
#include "finding/ui/search_dialog.h"
#include "finding/ui/sort_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program_resources.h"
#include "reports/ui/print_options_dialog.h"
#include "reports/ui/report_printout.h"
#include "reports/ui/report_target.h"

namespace {

// Compares a hand-kept table of control ids with the dialog templates in the program's resources,
// without opening a window. Cases() builds the table, one row per dialog, from single ids and from
// the id lists that Run, Join and SortRadios produce; the parameterised test then looks up the
// row's template and each id in it. The comparison goes one way: an id missing from the template
// fails, while a template control that the table does not name goes unnoticed. A control newly
// used by a dialog's code is therefore checked only once its id is in the table, by name or
// through one of the computed ranges.
struct TemplateCase {
    std::string dialog;
    // Order does not matter and a repeated id is harmless: it is just looked up twice.
    std::vector<int> ids;
};

// Googletest picks this up by argument-dependent lookup, so a failing row is reported by its
// dialog name instead of the bytes of the struct.
void PrintTo(const TemplateCase& row, std::ostream* out) { *out << row.dialog; }

// Gives `count` consecutive ids starting with `first`: Run(10, 3) yields 10, 11, 12. A count of
// zero or less yields an empty list, which would check nothing.
std::vector<int> Run(int first, int count) {
    std::vector<int> ids;
    for (int id = first; id < first + count; ++id) ids.push_back(id);
    return ids;
}

// `a` is taken by value so that it can be extended and returned while the caller's list stays as
// it was. Both parameters are plain vectors, which is what lets Cases() pass braced lists of ids
// directly.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads the ids from the table of sort choices itself, so a choice added there is checked without
// a change here.
std::vector<int> SortRadios() {
    std::vector<int> ids;
    for (const finding::SortChoice& choice : finding::SortChoices) ids.push_back(choice.radio);
    return ids;
}

// Evaluated while googletest registers the tests, before SetUpTestSuite has run, so it may use
// constants but must not ask for the program's resources. Some names, such as SaveTemplateButton
// and LoadTemplateButton, exist in both appearance and reports; they are written with their
// namespace so that each dialog is checked against its own ids.
std::vector<TemplateCase> Cases() {
    using namespace appearance;
    using platform::IdCancel;
    using platform::IdOk;
    using Pages = book_ui::DetailWindow;
    using Contents = book_ui::TocWindow;
    // Controls numbered in sequence are given as a first id and a count, and Join adds them to the
    // single ids. PRINT_OPT, for example, names 16 ids and adds the ten from FirstFieldBox on, 26
    // in all. Where the count is a constant of the dialog's code, as with CalendarColumns or
    // ButtonCount, the row follows a change of that constant; the ten of PRINT_OPT is written out
    // and has to be changed by hand.
    return {
        {"RPT_SAVE", {TemplateNameEdit, IdOk, IdCancel}},
        {"RPT_LOAD", {TemplateNameList, DeleteTemplateButton, IdOk, IdCancel}},
        {"COLORS_DLG", {SlotList, ColorList, appearance::SaveTemplateButton, appearance::LoadTemplateButton, IdOk,
                        IdCancel}},
        {"OPTIONS_DLG", {core::FirstColumnList, core::SecondColumnList, core::ThirdColumnList, core::DdMmYyButton,
                         core::MmDdYyButton, core::YyMmDdButton, core::PasswordCheckBox, core::SetPasswordButton,
                         core::SecurityButton, IdOk, IdCancel}},
        {"PASSWORD_DLG", {core::OldPasswordEdit, core::NewPasswordEdit, core::ConfirmPasswordEdit,
                          core::OldPasswordLabel, IdOk, IdCancel}},
        {"ENTERPASS_DLG", {core::EnterPasswordEdit}},
        {"SECURITY_DLG", {core::IdleLockEdit, core::ScreenLockCheckBox, core::ClipboardClearEdit, core::HidePasswordsCheckBox,
                          core::SecurityHelpButton, IdOk, IdCancel}},
        {"CALENDAR", Join({entry_aids::CalendarMonthLabel, entry_aids::CalendarDayLabel,
                           entry_aids::CalendarYearLabel, entry_aids::CalendarHelpButton,
                           entry_aids::CalendarPreviousButton, entry_aids::CalendarNextButton,
                           entry_aids::CalendarTodayButton, entry_aids::CalendarSendButton,
                           entry_aids::CalendarCancelButton},
                          Run(entry_aids::FirstWeekdayHeading, entry_aids::CalendarColumns))},
        {"CATEGORIES_DLG", {entry_aids::ListItemsBox, entry_aids::PasswordTypeButton, entry_aids::UserCategoryButton,
                            entry_aids::DeleteItemButton, entry_aids::NewItemEdit, entry_aids::AddItemButton,
                            entry_aids::ListsHelpButton, IdOk, IdCancel}},
        {"GENERATE_DLG", {entry_aids::GenerateOneButton, entry_aids::GenerateFiveButton, entry_aids::GenerateTenButton,
                          entry_aids::PasswordLengthEdit, entry_aids::UpperCaseButton, entry_aids::LettersButton,
                          entry_aids::LettersAndDigitsButton, entry_aids::PrintableButton, entry_aids::PasswordList,
                          entry_aids::SelectedPasswordEdit, entry_aids::GenerateButton, entry_aids::AddButton,
                          entry_aids::GenerateHelpButton, IdOk, IdCancel}},
        {"FILTERS_DLG", {finding::FilterTypeRadio, finding::FilterCategoryRadio, finding::FilterAllItemsList,
                         finding::FilterSelectedItemsList, finding::FilterSelectAllButton, finding::FilterAddButton,
                         finding::FilterUnselectAllButton, finding::FilterDeleteButton, finding::FilterHelpButton,
                         IdOk, IdCancel}},
        {"SEARCH_DLG", {finding::SearchTextEdit, finding::AllFieldsButton, finding::LockedDestinationButton,
                        finding::NotesButton, IdOk, IdCancel}},
        {"PRINT_OPT", Join({reports::InRowsButton, reports::InColumnsButton, reports::SeparatePagesBox,
                            reports::GroupByList, reports::OrderByList, reports::PortraitButton,
                            reports::LandscapeButton, reports::FieldNamesBox, reports::AllFieldsButton,
                            reports::NoFieldsButton, reports::FontsButton, reports::SaveTemplateButton,
                            reports::LoadTemplateButton, reports::HelpButton, IdOk, IdCancel},
                           Run(reports::FirstFieldBox, 10))},
        {"PRT_TARGET", {reports::PrinterTargetButton, reports::FileTargetButton, IdOk, IdCancel}},
        {"ABORTDIALOGB", {reports::JobTitleText, reports::PrinterText, reports::ConnectionText, IdCancel}},
        {"SORT_DLG", Join(SortRadios(), {IdOk, IdCancel})},
        {"BOOK_DLG", Join(Join({Contents::IdPgUp, Contents::IdPgDn, Contents::IdLeftPageNumber,
                                Contents::IdRightPageNumber},
                               {std::begin(Contents::TitleLabels), std::end(Contents::TitleLabels)}),
                          Run(book_ui::TocRecordPage::FirstButton, book_ui::TocRecordPage::ButtonCount))},
        {"DETAIL_DLG", Join({Pages::IdFirst, Pages::IdPgUp, Pages::IdPgDn, Pages::IdLast, Pages::IdLeftPageLabel,
                             Pages::IdRightPageLabel},
                            Run(Pages::FirstFieldId, Pages::FieldControlCount))},
    };
}

class DialogTemplateIds : public ::testing::TestWithParam<TemplateCase> {
protected:
    // The templates are part of what the program's services install, so this has to come before
    // the first lookup. Once for the suite is enough, as the test only reads them.
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }
};

TEST_P(DialogTemplateIds, HoldEveryIdTheCodeUses) {
    const platform::DialogTemplate* dialog = platform::ProgramResources().dialog(GetParam().dialog);
    // Fatal, because the loop below dereferences the pointer; a misspelt dialog name in the table
    // ends here.
    ASSERT_NE(dialog, nullptr);
    // Not fatal, so that one run reports all the ids missing from this template, each with its
    // number.
    for (int id : GetParam().ids) EXPECT_NE(dialog->control(id), nullptr) << "no control " << id;
}

// The dialog name becomes the last part of the test name, as in
// Dialogs/DialogTemplateIds.HoldEveryIdTheCodeUses/SORT_DLG. Googletest demands unique names of
// letters, digits and underscores there, so a dialog gets a single row, and further ids belong in
// the row it already has.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTemplateIds, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TemplateCase>& row) { return row.param.dialog; });

}  // namespace
