#pragma once
// Turning records into a report: the order of a book report, its groups, and the
// lines or rows of both layouts.
#include <array>
#include <string>
#include <vector>

#include "core/card_record.h"
#include "entry_aids/pick_list.h"
#include "reports/print_options.h"
#include "reports/report_sections.h"
#include "reports/wrap_text.h"

namespace reports {

// What a build needs to know besides the records.
struct ReportLayout {
    PrintOptionWords options{};
    int16_t GroupByField = NoGrouping;
    int16_t OrderByField = 0;
    bool separatePages = false;
    // The group entries in order (the selection of the grouped field's pick list).
    entry_aids::PickItems groups;
    ColumnList columnList;  // column layout
    int pageWidth = 0;      // printer pixels
    TextWidth width;        // in the report font
};

// The records in report order: by the grouping field (when grouping), then the
// ordering field, then the serial number.
std::vector<const core::CardRecord*> ReportOrder(std::vector<const core::CardRecord*> records,
                                                 int16_t GroupByField, int16_t OrderByField);

// The whole book's report over records already in report order.
ReportSections BuildBookReport(const std::vector<const core::CardRecord*>& ordered, const ReportLayout& layout);

// One page of the detail pages: the ten texts as the page shows them.
ReportSections BuildRecordReport(const std::array<std::string, 10>& texts, const ReportLayout& layout);

}  // namespace reports
