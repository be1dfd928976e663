#pragma once
// "REPORT TARGET" (PRT_TARGET): the printer, a text file the user names in the
// "File Save As" dialog, or nothing.
#include <QWidget>
#include <string>

namespace reports {

inline constexpr int PrinterTargetButton = 101;
inline constexpr int FileTargetButton = 102;

struct ReportTarget {
    enum Kind { Nothing, Printer, File } kind = Nothing;
    std::string path;  // File: the chosen file's full path
};

ReportTarget ChooseReportTarget(QWidget* owner);

}  // namespace reports
