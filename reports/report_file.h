#pragma once
// A report as a plain text file and as printed pages.
#include <string>
#include <vector>

#include "platform/file_outcome.h"
#include "reports/report_sections.h"

namespace reports {

// The text of the report file: every line (or caption row and row, padded to the
// columns' widths in characters), without style characters and page breaks, each
// ended by carriage return and line feed.
std::string ReportText(const ReportSections& report);

// Writes ReportText to `path`, replacing the file there. NotWritten, with the system's
// reason, when the file could not be written; a file that stood there is then left as
// it was.
platform::FileOutcome WriteReportFile(const std::string& path, const ReportSections& report);

// One printed page: its lines from the top, each at one line height below the last.
using ReportPage = std::vector<std::string>;

// Row layout: the printed pages when a page holds `linesPerPage` lines. Every
// section starts on a new page, and so does every line after a page-break line
// (which itself prints as a space).
std::vector<ReportPage> RowLayoutPages(const ReportSections& report, int linesPerPage);

// Column layout: the rows of each page; `linesPerPage` counts the caption row that
// heads every page.
std::vector<std::vector<std::vector<std::string>>> ColumnLayoutPages(const ReportSections& report,
                                                                     int linesPerPage);

}  // namespace reports
