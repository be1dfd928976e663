/*
 * Checks that the settings reached through global accessor functions belong to a state that can be
 * replaced as a whole. Two tests with the same body expect the initial values and then change
 * them, so whichever runs second fails if the first leaks into it. A third test nests a
 * program::ProgramState and expects fresh values inside its scope and the changed outer ones after
 * it. The helpers cover the same parts, so a part added to one belongs in the others too.
 */
#include "program/program_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "appearance/color_scheme.h"
#include "core/book_options.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/print_field_set.h"
#include "entry_aids/pick_list.h"
#include "finding/filters.h"
#include "finding/search.h"
#include "reports/print_options.h"
#include "reports/report_font.h"

namespace {

// Changes every part of the bound state away from its initial value.
void ChangeEveryPart() {
    core::BookPassword().PasswordRequired = true;
    core::CurrentOptions().SortField = 4;
    core::SetPrintFieldSet(core::FieldSet{6});
    appearance::CurrentColorScheme().values[0] = 2;
    entry_aids::PickListNumber(1).allItems.insert("Bank");
    finding::CurrentSearch().SearchRecord = 7;
    reports::CurrentPrintSettings().OrderByField = 2;
    reports::CurrentReportFont().height = 99;
}

// Hidden records are not covered here, because hiding them takes a book; the nested test checks
// them separately.
bool EveryPartChanged() {
    return core::BookPassword().PasswordRequired &&
           core::CurrentOptions().SortField == 4 && core::PrintFieldSet() == core::FieldSet{6} &&
           appearance::CurrentColorScheme().values[0] == 2 && entry_aids::PickListNumber(1).allItems.count("Bank") == 1 &&
           finding::CurrentSearch().SearchRecord == 7 && reports::CurrentPrintSettings().OrderByField == 2 &&
           reports::CurrentReportFont().height == 99;
}

bool EveryPartInitial() {
    return !core::BookPassword().PasswordRequired &&
           core::CurrentOptions().SortField == 0 && core::PrintFieldSet() == core::FieldSet{1} &&
           appearance::CurrentColorScheme().values == appearance::DefaultSlotValues &&
           entry_aids::PickListNumber(1).allItems.empty() && entry_aids::PickListNumber(2).fileName == std::string("LIST2.cmb") &&
           finding::CurrentSearch().SearchRecord == 0 && !finding::HasHiddenRecords() &&
           reports::CurrentPrintSettings().OrderByField == 0 &&
           reports::CurrentReportFont() == reports::DefaultReportFont(96, 96);
}

}  // namespace

TEST(ProgramStateTest, EachTestStartsFromTheInitialState) {
    EXPECT_TRUE(EveryPartInitial());
    ChangeEveryPart();
}

TEST(ProgramStateTest, TheNextTestStartsFromTheInitialStateToo) {
    EXPECT_TRUE(EveryPartInitial());
    ChangeEveryPart();
}

TEST(ProgramStateTest, ANestedStateStartsFreshAndGivesTheOuterOneBack) {
    core::CardFile book(true, false, 1);
    // No record is added to the book, yet applying the filters is enough for HasHiddenRecords to
    // turn true.
    finding::ApplyFilters(book);
    ChangeEveryPart();
    ASSERT_TRUE(finding::HasHiddenRecords());
    {
        program::ProgramState nested;
        EXPECT_TRUE(EveryPartInitial());
        // These differ from the outer 4 and 99, so a write that reached the outer state would show
        // up after the scope ends.
        core::CurrentOptions().SortField = 5;
        reports::CurrentReportFont().height = 1;
    }
    EXPECT_TRUE(EveryPartChanged());
    EXPECT_TRUE(finding::HasHiddenRecords());
    finding::RestoreHiddenRecords(book);
}
