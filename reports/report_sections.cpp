/*
 * Maps a line's first character to its print style; `styled` marks that character as one to leave
 * out, and a page-break mark counts as unstyled.
 */
#include "reports/report_sections.h"

namespace reports {

LineStyle StyleOf(const std::string& text) {
    if (text.empty()) return {};
    switch (text.front()) {
    case UnderlinedStyle: return {false, false, true, true};
    case ItalicStyle: return {false, true, false, true};
    case BoldStyle: return {true, false, false, true};
    case GroupHeadingStyle: return {true, false, true, true};
    case FieldNameStyle: return {false, true, true, true};
    default: return {};
    }
}

}  // namespace reports
