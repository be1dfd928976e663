#pragma once
// A report built and ready for its target: in the row layout sections of lines, in
// the column layout the rows of one section under the captions of its columns. A
// line or cell is never empty: an empty field is a single space.
#include <string>
#include <vector>

#include "reports/column_list.h"

namespace reports {

// First characters that style a line (or a row, by its first cell) and are not printed.
inline constexpr char UnderlinedStyle = 14;
inline constexpr char ItalicStyle = 15;
inline constexpr char BoldStyle = 16;
inline constexpr char GroupHeadingStyle = 17;  // bold and underlined
inline constexpr char PageBreakMark = 12;      // row layout: a new page after this line

inline constexpr std::size_t SectionLineLimit = 5000;
inline constexpr int ColumnGap = 50;

using ReportLines = std::vector<std::string>;

struct ReportSections {
    bool columns = false;
    std::vector<ReportLines> sections = {ReportLines{}};  // row layout
    std::vector<std::vector<std::string>> rows;            // column layout
    ColumnList columnList;                                 // column layout
};

struct LineStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool styled = false;  // the first character is a style character
};
LineStyle StyleOf(const std::string& text);

}  // namespace reports
