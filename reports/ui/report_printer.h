#pragma once
// The printer a report goes to: the desktop's default printer, or, with no printer
// installed, a PDF printer writing the job to a file beside the book. It knows the
// printer's and the screen's resolutions and the printable page width.
#include <QFont>
#include <QPrinter>
#include <string>
#include <string_view>

#include "reports/report_font.h"
#include "reports/wrap_text.h"

namespace reports {

class ReportPrinter {
public:
    // `bookPath` places the PDF file when there is no printer. The orientation is
    // landscape when the program's PortraitMode is off.
    explicit ReportPrinter(const std::string& bookPath);
    // A PDF that was begun and never committed goes.
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    QPrinter& printer() { return printer_; }
    bool writesPdf() const { return pdf_; }
    // The PDF file a job goes to when writesPdf().
    std::string pdfPath() const { return pdfPath_; }
    // A job writes its PDF under a temporary name (0600) beside pdfPath(); only a job
    // printed to its end replaces pdfPath(), crash-safe. A cancelled or failed job
    // leaves nothing behind. Without a PDF printer all three do nothing and succeed.
    bool beginPdf();
    bool commitPdf();
    void discardPdf();
    // The printer's name and connection for the printing dialog.
    QString printerName() const;
    QString connection() const;

    int printerResolutionY = 0;
    int screenResolutionY = 0;
    int PageWidth = 0;  // printable width in printer pixels

    bool CanSetOrientation() const;
    // Applies the orientation to later jobs and re-reads PageWidth; sets the program's
    // PortraitMode. Answers `portrait` (false when the orientation cannot be set).
    bool SetOrientation(bool portrait);

    int16_t screenToPrinterHeight(int height) const;
    int16_t printerToScreenHeight(int height) const;

private:
    void readPageWidth();

    QPrinter printer_;
    bool pdf_ = false;
    std::string pdfPath_;
    std::string pdfTemporary_;
};

// The font a description stands for; heights are pixels of the device it is used on.
QFont MakeReportFont(const ReportFontDescription& description);

// Widths of UTF-8 texts in `font` on the printer, in printer pixels, all measured with
// one set of metrics.
TextWidth PrinterTextWidth(const QFont& font, QPrinter& printer);

}  // namespace reports
