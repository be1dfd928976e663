#pragma once
// The printing service: prints a report on a ReportPrinter under the job title
// "Printing Data", showing the "Print" dialog (ABORTDIALOGB) whose Cancel stops the
// job, and reports a failed job in a "Print Error" box.
#include <QWidget>

#include "reports/report_sections.h"
#include "reports/ui/report_printer.h"

namespace reports {

inline constexpr const char* ReportJobTitle = "Printing Data";

// The texts of the "Print" dialog that name the job, the printer and its connection.
inline constexpr int JobTitleText = 101;
inline constexpr int PrinterText = 102;
inline constexpr int ConnectionText = 103;

// True when every page was printed.
bool PrintReport(QWidget* owner, ReportPrinter& printer, const ReportSections& report);

}  // namespace reports
