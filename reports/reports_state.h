#pragma once
// The reports' part of the program-wide state: what CurrentPrintSettings() and
// CurrentReportFont() answer (see platform/state_binding.h).
#include "platform/state_binding.h"
#include "reports/print_options.h"
#include "reports/report_font.h"

namespace reports {

struct ReportsState {
    PrintSettings printSettings;
    ReportFontDescription reportFont = DefaultReportFont(96, 96);
};

}  // namespace reports
