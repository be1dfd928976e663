/*
 * Carries a print command from the options dialog to the finished report. The stages share the
 * program's print settings: ConfirmOptions writes them, and the ordering, LayoutFor and the
 * ReportPrinter constructor read them back, so the dialog has to finish first. Cancelling it ends
 * the command before anything is built. The sections are built with the printer's metrics before
 * the target is asked for, so a text file receives the same sections as the printer.
 */
#include "reports/ui/print_report.h"

#include <optional>

#include "core/card_file.h"
#include "core/print_field_set.h"
#include "platform/ui/show_message.h"
#include "reports/report_builder.h"
#include "reports/report_file.h"
#include "reports/ui/print_options_dialog.h"
#include "reports/ui/report_printout.h"
#include "reports/ui/report_target.h"

namespace reports {

namespace {
// Runs the dialog on a working copy; on OK the copy becomes the program's options.
std::optional<ColumnList> ConfirmOptions(QWidget* owner, const std::string& bookFileName, bool oneRecord) {
    PrintOptionWords working = CurrentPrintSettings().PrintOptions;
    PrintOptionsDialog dialog(owner, working, bookFileName);
    dialog.OneRecordMode = oneRecord;
    if (dialog.execute() != platform::IdOk) return std::nullopt;
    CurrentPrintSettings().PrintOptions = working;
    core::SetPrintFieldSet(PrintedFields(working));
    // Portrait only when the word is exactly 1. It has to be stored before the caller creates its
    // ReportPrinter, whose constructor turns the page by it.
    CurrentPrintSettings().PortraitMode = working[PortraitWord] == 1;
    // Copied out, because the list belongs to the dialog, which ends with this function.
    return dialog.columnList();
}

ReportLayout LayoutFor(ReportPrinter& printer, ColumnList columns, const QFont& font) {
    const PrintSettings& settings = CurrentPrintSettings();
    ReportLayout layout;
    layout.options = settings.PrintOptions;
    layout.GroupByField = settings.GroupByField;
    layout.OrderByField = settings.OrderByField;
    layout.separatePages = settings.PrintOptions[SeparatePagesWord] == 1;
    // Only these two groupings take selected items from a pick list, 1 for Type and 2 for
    // Category; with another grouping layout.groups stays as constructed.
    if (settings.GroupByField == GroupByType || settings.GroupByField == GroupByCategory) {
        layout.groups = entry_aids::PickListNumber(settings.GroupByField == GroupByType ? 1 : 2).selectedItems;
    }
    layout.columnList = std::move(columns);
    layout.pageWidth = printer.PageWidth;
    // Measured on the same printer that gave pageWidth, so text widths and the page limit are both
    // in printer pixels.
    layout.width = PrinterTextWidth(font, printer.printer());
    return layout;
}

void SendReport(QWidget* owner, ReportPrinter& printer, const ReportSections& report) {
    // A cancelled choice comes back as Nothing, matches neither branch and drops the report
    // silently.
    const ReportTarget target = ChooseReportTarget(owner);
    if (target.kind == ReportTarget::Printer) {
        if (PrintReport(owner, printer, report) && printer.writesPdf()) {
            platform::ShowMessage(owner, "No printer is installed. The report was written to the file\r" + printer.pdfPath(),
                                  "INFORMATION", platform::MessageIcon::Information);
        }
    } else if (target.kind == ReportTarget::File && !target.path.empty()) {
        const platform::FileOutcome written = WriteReportFile(target.path, report);
        if (written.failed()) {
            platform::ShowMessage(owner, "Could not create a file!\r" + platform::ReasonText(written.error), "ERROR",
                                  platform::MessageIcon::Information);
        }
    }
}
}  // namespace

void PrintBook(QWidget* owner, const core::CardFile& book) {
    std::optional<ColumnList> columns = ConfirmOptions(owner, book.FileName, false);
    if (!columns) return;
    std::vector<const core::CardRecord*> records;
    // Only pointers are collected, so the book's records must not move or change until
    // BuildBookReport has read them.
    for (int i = 0; i < book.Records.Count(); ++i) records.push_back(&book.Records.At(i));
    const PrintSettings& settings = CurrentPrintSettings();
    const std::vector<const core::CardRecord*> ordered =
        ReportOrder(std::move(records), settings.GroupByField, settings.OrderByField);
    ReportPrinter printer(book.FileName);
    const QFont font = MakeReportFont(CurrentReportFont());
    const ReportSections report = BuildBookReport(ordered, LayoutFor(printer, std::move(*columns), font));
    SendReport(owner, printer, report);
}

void PrintRecordPage(QWidget* owner, const std::array<std::string, 10>& pageTexts, const std::string& bookFileName) {
    std::optional<ColumnList> columns = ConfirmOptions(owner, bookFileName, true);
    if (!columns) return;
    ReportPrinter printer(bookFileName);
    const QFont font = MakeReportFont(CurrentReportFont());
    const ReportSections report = BuildRecordReport(pageTexts, LayoutFor(printer, std::move(*columns), font));
    SendReport(owner, printer, report);
}

}  // namespace reports
