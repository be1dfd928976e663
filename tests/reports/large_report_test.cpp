// Which records each group of a grouped report takes, held against scanning the whole
// book for every group, over a large generated book.
#include <gtest/gtest.h>

#include "reports/report_builder.h"
#include "tests/support/generated_book.h"

namespace {

using namespace reports;
using Rows = std::vector<std::vector<std::string>>;

// Fields 1 to 5 in columns.
ReportLayout ColumnsGroupedBy(int16_t field) {
    ReportLayout layout;
    layout.options = PrintSettings{}.PrintOptions;
    for (std::size_t j = 0; j < 10; ++j) layout.options[j] = j >= 1 && j <= 5 ? 1 : 0;
    layout.options[InColumnsWord] = 1;
    layout.options[InRowsWord] = 0;
    layout.GroupByField = field;
    layout.OrderByField = 1;
    // Three spellings of one name check that a record is repeated under each group that matches it
    // without regard to case. The " " entry takes records with an empty field, and "absent" covers
    // a name that need not occur.
    layout.groups = {"Bank", "bank", "BANK", "Shop", " ", "[x]", "z", "\xC3\xA9t\xC3\xA9", "absent"};
    layout.pageWidth = 100000;
    layout.width = [](std::string_view text) { return static_cast<int>(text.size()); };
    return layout;
}

Rows ReferenceRows(const std::vector<const core::CardRecord*>& ordered, const ReportLayout& layout) {
    // Folds only ASCII a to z, so the bytes of an accented letter must match exactly.
    auto folded = [](std::string s) {
        for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        return s;
    };
    // The group for empty values comes first even if the layout does not list it; here the layout
    // does, so those records are expected twice.
    std::vector<std::string> groups{" "};
    groups.insert(groups.end(), layout.groups.begin(), layout.groups.end());
    Rows rows;
    for (const std::string& group : groups) {
        Rows taken;
        for (const core::CardRecord* record : ordered) {
            const std::string& value = record->Field(layout.GroupByField);
            // An empty value belongs to the " " group alone; other values are compared after
            // folding.
            if (value.empty() ? group != " " : folded(value) != folded(group)) continue;
            std::vector<std::string> row;
            for (int j = 0; j < static_cast<int>(record->Fields.size()); ++j) {
                if (j >= 1 && j <= 5) row.push_back(record->Field(j).empty() ? " " : record->Field(j));
            }
            taken.push_back(row);
        }
        // A group without records leaves no trace, not even its separator row.
        if (taken.empty()) continue;
        rows.push_back({" "});
        rows.insert(rows.end(), taken.begin(), taken.end());
    }
    return rows;
}

TEST(LargeReport, EachGroupTakesTheRecordsAScanOfTheBookFinds) {
    // Owns the records; the pointer lists below stay valid only while it lives.
    auto records = testing_support::GeneratedRecords(8000, 41);
    std::vector<const core::CardRecord*> all;
    for (const auto& record : records) all.push_back(record.get());
    for (int16_t field : {GroupByType, GroupByCategory}) {
        const ReportLayout layout = ColumnsGroupedBy(field);
        const std::vector<const core::CardRecord*> ordered = ReportOrder(all, field, layout.OrderByField);
        EXPECT_EQ(BuildBookReport(ordered, layout).rows, ReferenceRows(ordered, layout)) << "in report order";
        // Records handed over in some other order are grouped all the same.
        EXPECT_EQ(BuildBookReport(all, layout).rows, ReferenceRows(all, layout)) << "in no order";
    }
}

}  // namespace
