/*
 * Checks the calculations that prepare a report: the default print options, the scaling of font
 * heights, the filtering of grouping and ordering codes, and the choice of columns for a page. The
 * tests share no data; each passes fixed input and compares the result with numbers that can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "reports/column_list.h"
#include "reports/print_options.h"
#include "reports/report_font.h"

namespace {

using namespace reports;

TEST(PrintOptionsTest, TheFirstReportOfARunPrintsEveryFieldInRowsWithFieldNames) {
    const PrintSettings settings;
    EXPECT_EQ(settings.PrintOptions, (PrintOptionWords{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(settings.GroupByField, NoGrouping);
    EXPECT_EQ(settings.OrderByField, 0);
    EXPECT_TRUE(settings.PortraitMode);
    EXPECT_EQ(PrintedFields(settings.PrintOptions).count(), 10u);
    PrintOptionWords some{};
    some[0] = 1;
    some[9] = 1;
    some[InRowsWord] = 1;  // only words 0 to 9 name fields
    EXPECT_EQ(PrintedFields(some), core::FieldSet().set(0).set(9));
}

TEST(PrintOptionsTest, TheDefaultFontIsThirteenScreenPixelsOfTimesNewRomanOnThePrinter) {
    const ReportFontDescription font = DefaultReportFont(300, 96);
    EXPECT_EQ(font.height, 41);  // 13 * 300 / 96 = 40.6
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.outPrecision, 7);
    EXPECT_EQ(font.clipPrecision, 2);
    EXPECT_EQ(font.quality, 2);
    EXPECT_EQ(font.pitchAndFamily, 2);
    EXPECT_EQ(font.face(), "Times New Roman");
    EXPECT_EQ(font.italic + font.underline + font.strikeOut + font.charSet, 0);
    // Scaled to the screen and back, the height is what it was.
    EXPECT_EQ(ScaleHeight(ScaleHeight(41, 300, 96), 96, 300), 41);
    // The sign is kept and the size rounds to nearest: -13 * 300 / 96 = -40.6 becomes -41.
    EXPECT_EQ(ScaleHeight(-13, 96, 300), -41);
}

TEST(PrintOptionsTest, CodesOutsideTheListsMeanNoGroupingAndDate) {
    EXPECT_EQ(CheckedGrouping(2), 2);
    EXPECT_EQ(CheckedGrouping(3), 3);
    EXPECT_EQ(CheckedGrouping(255), NoGrouping);
    EXPECT_EQ(CheckedGrouping(0), NoGrouping);
    EXPECT_EQ(CheckedOrdering(4), 4);
    // Code 3 is a valid grouping but not a valid ordering, so the two checks can't share one list.
    EXPECT_EQ(CheckedOrdering(3), 0);
    EXPECT_EQ(CheckedOrdering(-1), 0);
}

// Indices must be 0 to 9, as the array access is not checked.
std::array<bool, 10> Fields(std::initializer_list<int> indices) {
    std::array<bool, 10> checked{};
    for (int i : indices) checked[static_cast<std::size_t>(i)] = true;
    return checked;
}

TEST(ColumnListTest, ColumnsThatFitTheirPageGetCaptionsAndWidths) {
    const ColumnCheckResult result = BuildColumnList(Fields({0, 1, 2}), 10, 500);
    ASSERT_EQ(result.status, ColumnCheck::Fits);
    // The middle number is the width that counts against the page, the last the column's size in
    // characters: 24 characters take 120 here, five each.
    EXPECT_EQ(result.columns, (ColumnList{{std::string(1, FieldNameStyle) + "Date", 50, 10},
                                          {"Locked Destination", 120, 24},
                                          {"Type", 100, 20}}));
    // Expiry is the first column here but has no style character, so that mark goes with the Date
    // field, not with the first position.
    const ColumnCheckResult expiry = BuildColumnList(Fields({8}), 10, 500);
    ASSERT_EQ(expiry.columns.size(), 1u);
    EXPECT_EQ(expiry.columns[0].caption, "Expiry");
}

TEST(ColumnListTest, TheWidthCheckFailsForTooManyColumnsAndForNone) {
    const ColumnCheckResult wide = BuildColumnList(Fields({0, 1, 2, 3, 4, 5, 6, 7, 8}), 10, 500);
    EXPECT_EQ(wide.status, ColumnCheck::TooWide);
    EXPECT_TRUE(wide.columns.empty());
    // Exactly the page width still fits; the gap between columns is not counted.
    EXPECT_EQ(BuildColumnList(Fields({0, 1, 2}), 10, 270).status, ColumnCheck::Fits);
    // The three widths add up to 50 + 120 + 100 = 270, one more than this page has.
    EXPECT_EQ(BuildColumnList(Fields({0, 1, 2}), 10, 269).status, ColumnCheck::TooWide);
    EXPECT_EQ(BuildColumnList(Fields({}), 10, 500).status, ColumnCheck::NoField);
    // Notes alone has no width.
    EXPECT_EQ(BuildColumnList(Fields({9}), 10, 500).status, ColumnCheck::NoField);
    // Nothing to measure against: any number of columns passes.
    EXPECT_EQ(BuildColumnList(Fields({0, 1, 2, 3, 4, 5, 6, 7, 8}), 10, 0).status, ColumnCheck::Fits);
}

}  // namespace
