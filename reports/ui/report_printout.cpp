/*
 * Prints a finished report page by page while a modal dialog offers Cancel. PrintReport() runs the
 * dialog; its set-up queues start(), which opens the job and splits the report into pages, and
 * nextPage() then queues itself until the pages run out or canceled_ is set. Each way out goes
 * through finish(), which closes the painter, settles the PDF file, records the outcome and ends
 * the dialog. PagePainter does the drawing in printer pixels and can be made only once the painter
 * is active, because it measures the font on the painter's device.
 */
#include "reports/ui/report_printout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "platform/ui/show_message.h"
#include "platform/ui/dialog.h"
#include "reports/report_file.h"
#include "reports/report_font.h"

namespace reports {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Draws lines and rows in the report font, each styled by its first character.
class PagePainter {
public:
    PagePainter(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {
        const QFontMetrics metrics(font, painter.device());
        // At least 1, because start() divides the page height by it.
        LineHeight = std::max(metrics.height() + metrics.leading(), 1);
    }

    int LineHeight = 1;

    // Answers the text without its style character.
    QString applyStyle(const std::string& text) {
        const LineStyle style = StyleOf(text);
        QFont styled = font_;
        if (style.bold) styled.setWeight(QFont::Bold);
        if (style.italic) styled.setItalic(true);
        if (style.underline) styled.setUnderline(true);
        painter_.setFont(styled);
        // The first character is cut off only when it is a style mark; in an unstyled text it
        // belongs to the text and is printed.
        return Utf8(style.styled ? text.substr(1) : text);
    }

    void line(const std::string& text, int y, int width) {
        const QString shown = applyStyle(text);
        painter_.drawText(QRect(0, y, width, LineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        painter_.setFont(font_);
    }

    void row(const ColumnList& columns, const std::vector<std::string>& cells, int y) {
        int x = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            // The first cell's style holds for the whole row: applyStyle() leaves its font on the
            // painter, and the later cells are drawn with it until the plain font is restored
            // after the loop. A mark in a later cell would be printed as text.
            const QString shown = i == 0 ? applyStyle(cell) : Utf8(cell);
            painter_.drawText(QRect(x, y, columns[i].widthPixels, LineHeight),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
            x += columns[i].widthPixels + ColumnGap;
        }
        painter_.setFont(font_);
    }

private:
    QPainter& painter_;
    QFont font_;
};

// The job runs inside the modal run of the "Print" dialog, one page per turn of the
// event loop, so that its Cancel button is heard between pages.
class PrintJobDialog : public platform::Dialog {
public:
    PrintJobDialog(QWidget* owner, ReportPrinter& printer, const ReportSections& report)
        : platform::Dialog(owner, "ABORTDIALOGB"), printer_(printer), report_(report) {}

    enum class Outcome { Printed, Canceled, Failed };
    // Starts as Failed, so a dialog that ends without reaching finish() is not taken for a printed
    // report.
    Outcome outcome = Outcome::Failed;

    void command(int id) override {
        // Only notes the wish and leaves the dialog open; nextPage() acts on it before the next
        // page, when the painter is between pages.
        if (id == platform::IdCancel) canceled_ = true;
    }

protected:
    void setupWindow() override {
        setControlText(JobTitleText, QString::fromLatin1(ReportJobTitle));
        setControlText(PrinterText, controlText(PrinterText).replace("%s", printer_.printerName()));
        setControlText(ConnectionText, controlText(ConnectionText).replace("%s", printer_.connection()));
        // Delayed until the event loop runs, because start() may fail at once and end the dialog,
        // which has to be running by then.
        QTimer::singleShot(0, this, [this] { start(); });
    }

private:
    void start() {
        printer_.printer().setDocName(QString::fromLatin1(ReportJobTitle));
        // beginPdf() comes first, since the output file name has to be set before the painter
        // opens the printer.
        if (!printer_.beginPdf() || !painter_.begin(&printer_.printer())) return finish(Outcome::Failed);
        // Print parameters.
        const QFont font = MakeReportFont(CurrentReportFont());
        pages_ = std::make_unique<PagePainter>(painter_, font);
        painter_.setFont(font);
        pageWidth_ = painter_.device()->width();
        // Whole lines only: a height of 3000 with lines of 45 gives 66 lines and leaves 30 pixels
        // empty. A line taller than the page still counts as one, so the page split never gets
        // zero.
        int linesPerPage = std::max(painter_.device()->height() / pages_->LineHeight, 1);
        // Page count.
        if (report_.columns) {
            columnPages_ = ColumnLayoutPages(report_, linesPerPage);
            pageCount_ = columnPages_.size();
        } else {
            rowPages_ = RowLayoutPages(report_, linesPerPage);
            pageCount_ = rowPages_.size();
        }
        QTimer::singleShot(0, this, [this] { nextPage(); });
    }

    void nextPage() {
        if (canceled_) {
            printer_.printer().abort();
            return finish(Outcome::Canceled);
        }
        // The painter's begin() has already opened the first page, so a new one is needed only
        // from the second on.
        if (page_ > 0) printer_.printer().newPage();
        if (report_.columns) {
            if (page_ < columnPages_.size()) {
                captionRow();
                int k = 1;
                for (const std::vector<std::string>& row : columnPages_[page_]) pages_->row(report_.columnList, row, pages_->LineHeight * k++);
            }
        } else if (page_ < rowPages_.size()) {
            int k = 0;
            for (const std::string& line : rowPages_[page_]) pages_->line(line, pages_->LineHeight * k++, pageWidth_);
        }
        ++page_;
        // With no pages at all, page_ is already 1 here and pageCount_ is 0, so an empty report
        // ends as a single blank page and counts as printed.
        if (page_ < pageCount_) {
            QTimer::singleShot(0, this, [this] { nextPage(); });
            return;
        }
        // End of printing.
        const bool ended = painter_.end();
        finish(ended && printer_.printer().printerState() != QPrinter::Error ? Outcome::Printed : Outcome::Failed);
    }

    void captionRow() {
        std::vector<std::string> captions;
        for (const ReportColumn& column : report_.columnList) captions.push_back(column.caption);
        pages_->row(report_.columnList, captions, 0);
    }

    // The order matters: ending the painter completes the PDF, commitPdf() then moves it into
    // place, and a failure there turns Printed into Failed. discardPdf() removes the temporary
    // file of a cancelled or failed job and finds no name after a commit. The dialog ends with
    // IdOk whatever happened, so callers must read `outcome`.
    void finish(Outcome result) {
        if (painter_.isActive()) painter_.end();
        if (result == Outcome::Printed && !printer_.commitPdf()) result = Outcome::Failed;
        printer_.discardPdf();
        outcome = result;
        endDialog(platform::IdOk);
    }

    ReportPrinter& printer_;
    // Kept by reference, so the report must outlive the dialog.
    const ReportSections& report_;
    QPainter painter_;
    std::unique_ptr<PagePainter> pages_;
    std::vector<ReportPage> rowPages_;
    std::vector<std::vector<std::vector<std::string>>> columnPages_;
    std::size_t pageCount_ = 0;
    std::size_t page_ = 0;
    int pageWidth_ = 0;
    bool canceled_ = false;
};
}  // namespace

bool PrintReport(QWidget* owner, ReportPrinter& printer, const ReportSections& report) {
    PrintJobDialog job(owner, printer, report);
    job.execute();
    if (job.outcome == PrintJobDialog::Outcome::Printed) return true;
    const char* reason = job.outcome == PrintJobDialog::Outcome::Canceled ? "Printing canceled."
                                                                          : "Error encountered during print.";
    platform::ShowMessage(owner, std::string("'") + ReportJobTitle + "' not printed. " + reason + ".", "Print Error",
                          platform::MessageIcon::Stop);
    return false;
}

}  // namespace reports
