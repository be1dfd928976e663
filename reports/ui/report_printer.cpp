#include "reports/ui/report_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "reports/print_options.h"

namespace reports {

namespace {
int ScreenDotsPerInchY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 96;
    const double dpi = screen->logicalDotsPerInchY();
    return dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
}

QString PdfBeside(const std::string& bookPath) {
    const QFileInfo book(QString::fromStdString(bookPath.empty() ? std::string("DATA.dat") : bookPath));
    return book.absoluteDir().filePath(book.completeBaseName() + ".pdf");
}
}  // namespace

ReportPrinter::ReportPrinter(const std::string& bookPath) : printer_(QPrinter::HighResolution) {
    if (QPrinterInfo::defaultPrinter().isNull()) {
        pdf_ = true;
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(PdfBeside(bookPath));
    } else {
        printer_.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    }
    printer_.setDocName("Printing Data");
    PrinterResolutionY = printer_.logicalDpiY();
    ScreenResolutionY = ScreenDotsPerInchY();
    readPageWidth();
    if (!CurrentPrintSettings().portraitMode) SetOrientation(false);
}

QString ReportPrinter::printerName() const { return pdf_ ? QStringLiteral("PDF") : printer_.printerName(); }

QString ReportPrinter::connection() const {
    return pdf_ ? printer_.outputFileName() : QPrinterInfo::printerInfo(printer_.printerName()).location();
}

void ReportPrinter::readPageWidth() {
    PageWidth = printer_.pageLayout().paintRectPixels(printer_.resolution()).width();
}

bool ReportPrinter::CanSetOrientation() const { return pdf_ || printer_.isValid(); }

bool ReportPrinter::SetOrientation(bool portrait) {
    if (!CanSetOrientation()) return false;
    printer_.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    readPageWidth();
    CurrentPrintSettings().portraitMode = portrait;
    return portrait;
}

int16_t ReportPrinter::ScreenToPrinterHeight(int height) const {
    return ScaleHeight(height, ScreenResolutionY, PrinterResolutionY);
}

int16_t ReportPrinter::PrinterToScreenHeight(int height) const {
    return ScaleHeight(height, PrinterResolutionY, ScreenResolutionY);
}

QFont MakeReportFont(const ReportFontDescription& description) {
    QFont font(QString::fromStdString(description.face()));
    const int height = std::abs(static_cast<int>(description.height));
    font.setPixelSize(std::max(height, 1));
    if (description.weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(description.weight), 100, 900)));
    }
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);
    font.setFixedPitch((description.pitchAndFamily & 3) == 1);
    return font;
}

int PrinterTextWidth(const QFont& font, QPrinter& printer, std::string_view text) {
    const QFontMetrics metrics(font, &printer);
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace reports
