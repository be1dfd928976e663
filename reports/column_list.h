#pragma once
// The columns of a column report and the check that they fit the page width.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reports {

struct ReportColumn {
    std::string caption;
    int widthPixels = 0;      // printer pixels
    int widthCharacters = 0;  // the text-file form
    bool operator==(const ReportColumn&) const = default;
};
using ColumnList = std::vector<ReportColumn>;

// Column widths in widths of "W" in the report font, by field.
inline constexpr std::array<int, 10> DefaultColumnWidths = {5, 12, 10, 10, 10, 12, 12, 12, 10, 0};
// Printed before a caption or line: italic and underlined.
inline constexpr char FieldNameStyle = 18;

enum class ColumnCheck { Fits, TooWide, NoField };

struct ColumnCheckResult {
    ColumnCheck status = ColumnCheck::NoField;
    ColumnList columns;  // empty unless the columns fit
};

// One column per checked field, in field order. A page width of 0 or less is not
// checked (nothing known to measure against).
ColumnCheckResult BuildColumnList(const std::array<bool, 10>& checked, int widthOfW, int pageWidth);

inline constexpr const char* ReportTooWideMessage =
    "Report too Wide! Select less columns, choose smaller font, or switch to Landscape.";
inline constexpr const char* SelectOneFieldMessage = "Please, select at least one field.";

}  // namespace reports
