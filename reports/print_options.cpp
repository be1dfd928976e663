/*
 * Gives access to the current print settings and reduces raw option words and codes to the values
 * that reports use.
 */
#include "reports/print_options.h"

#include "reports/reports_state.h"

namespace reports {

// The reference points into the ReportsState bound at the moment, so it must not be kept beyond
// that state.
PrintSettings& CurrentPrintSettings() { return platform::BoundPart<ReportsState>().printSettings; }

core::FieldSet PrintedFields(const PrintOptionWords& options) {
    core::FieldSet fields;
    for (std::size_t i = 0; i < 10; ++i) {
        if (options[i] == 1) fields.set(i);
    }
    return fields;
}

int16_t CheckedGrouping(int code) {
    return (code == GroupByType || code == GroupByCategory) ? static_cast<int16_t>(code) : NoGrouping;
}

int16_t CheckedOrdering(int code) {
    return (code == 1 || code == 2 || code == 4) ? static_cast<int16_t>(code) : int16_t{0};
}

}  // namespace reports
