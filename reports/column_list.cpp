/*
 * Turns the checked fields into report columns while adding up their widths, and returns either
 * all of them or none with the reason.
 */
#include "reports/column_list.h"

#include "core/card_record.h"

namespace reports {

ColumnCheckResult BuildColumnList(const std::array<bool, 10>& checked, int widthOfW, int pageWidth) {
    ColumnCheckResult result;
    long long sum = 0;
    for (int i = 0; i < 10; ++i) {
        const auto field = static_cast<std::size_t>(i);
        if (checked[field]) {
            ReportColumn column;
            column.caption = core::FieldName(i);
            if (i == core::DateField) column.caption.insert(column.caption.begin(), FieldNameStyle);
            column.widthPixels = DefaultColumnWidths[field] * widthOfW;
            column.widthCharacters = 2 * DefaultColumnWidths[field];
            sum += column.widthPixels;
            result.columns.push_back(std::move(column));
        }
        // Tested after each field, so the first one past the edge ends the work: with a W of 20
        // and a page of 300, fields 0 and 1 need 100 + 240 = 340, which is TooWide.
        if (pageWidth > 0 && sum > pageWidth) {
            result.columns.clear();
            result.status = ColumnCheck::TooWide;
            return result;
        }
    }
    // Field 9 has a default width of 0, so checking it alone also ends here.
    if (sum == 0) {
        result.columns.clear();
        result.status = ColumnCheck::NoField;
        return result;
    }
    result.status = ColumnCheck::Fits;
    return result;
}

}  // namespace reports
