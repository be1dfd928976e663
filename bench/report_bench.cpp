// The text report of a whole book, measured in the printer's report font as the
// program measures it: the row layout grouped by Type and ordered by Locked
// Destination, and the column layout.
#include <QApplication>

#include "bench/realistic_book.h"
#include "reports/column_list.h"
#include "reports/report_builder.h"
#include "reports/report_file.h"
#include "reports/ui/report_printer.h"

namespace {

QApplication& Application() {
    // QApplication keeps a reference to argc and goes on using argv, so both are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "report_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        // Qt picks its platform plugin while the QApplication is constructed, so the variable has
        // to be set first; offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

// The application comes first because Qt's fonts need one. The book, font and layout are made
// once, outside the timed loop; each iteration then orders the records, builds the report and
// turns it into text.
void BM_TextReport(benchmark::State& state, bool inColumns) {
    Application();
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<core::CardFile> book = realistic::Book(count);
    reports::ReportPrinter printer(book->FileName);
    const QFont font = reports::MakeReportFont(
        reports::DefaultReportFont(printer.printerResolutionY, printer.screenResolutionY));
    reports::ReportLayout layout;
    layout.options = reports::PrintSettings{}.PrintOptions;
    layout.pageWidth = printer.PageWidth;
    layout.width = reports::PrinterTextWidth(font, printer.printer());
    if (inColumns) {
        layout.options[reports::InColumnsWord] = 1;
        layout.options[reports::InRowsWord] = 0;
        const std::array<bool, 10> checked = {true, true, true, true, true, true, false, false, false, false};
        // Options 0 to 9 take their values from the same array as the column list below, so the
        // two agree: 0 to 5 are on, 6 to 9 off.
        for (std::size_t j = 0; j < checked.size(); ++j) layout.options[j] = checked[j] ? 1 : 0;
        reports::ColumnCheckResult columns = reports::BuildColumnList(checked, layout.width("W"), layout.pageWidth);
        // SkipWithError does not return from here; the rest of the setup still runs, and the loop
        // below then makes no iteration.
        if (columns.status != reports::ColumnCheck::Fits) state.SkipWithError("the columns do not fit");
        layout.columnList = columns.columns;
    } else {
        layout.GroupByField = reports::GroupByType;
        layout.OrderByField = core::LockedDestinationField;
        layout.groups = {realistic::Types().begin(), realistic::Types().end()};
        layout.groups.insert(entry_aids::UnknownPickItem);
    }
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<const core::CardRecord*> ordered =
            reports::ReportOrder(realistic::InBookOrder(*book), layout.GroupByField, layout.OrderByField);
        const std::string text = reports::ReportText(reports::BuildBookReport(ordered, layout));
        // Overwritten each time, so the counter gives the length of one report and not a sum over
        // the iterations.
        size = text.size();
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_TextReport, Rows_GroupedByType, false)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextReport, Columns, true)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMillisecond);

}  // namespace
