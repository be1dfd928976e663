#include "reports/ui/report_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/stream.h"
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
        pdfPath_ = PdfBeside(bookPath).toStdString();
    } else {
        printer_.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    }
    printer_.setDocName("Printing Data");
    printerResolutionY = printer_.logicalDpiY();
    screenResolutionY = ScreenDotsPerInchY();
    readPageWidth();
    if (!CurrentPrintSettings().portraitMode) SetOrientation(false);
}

ReportPrinter::~ReportPrinter() { discardPdf(); }

bool ReportPrinter::beginPdf() {
    if (!pdf_) return true;
    discardPdf();
    pdfTemporary_ = platform::MakeTemporaryBeside(pdfPath_);
    printer_.setOutputFileName(QString::fromStdString(pdfTemporary_));
    return !pdfTemporary_.empty();
}

bool ReportPrinter::commitPdf() {
    if (!pdf_) return true;
    const bool replaced = !pdfTemporary_.empty() && platform::ReplaceWithTemporary(pdfTemporary_, pdfPath_);
    pdfTemporary_.clear();
    return replaced;
}

void ReportPrinter::discardPdf() {
    if (!pdfTemporary_.empty()) std::remove(pdfTemporary_.c_str());
    pdfTemporary_.clear();
}

QString ReportPrinter::printerName() const { return pdf_ ? QStringLiteral("PDF") : printer_.printerName(); }

QString ReportPrinter::connection() const {
    return pdf_ ? QString::fromStdString(pdfPath_) : QPrinterInfo::printerInfo(printer_.printerName()).location();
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

int16_t ReportPrinter::screenToPrinterHeight(int height) const {
    return ScaleHeight(height, screenResolutionY, printerResolutionY);
}

int16_t ReportPrinter::printerToScreenHeight(int height) const {
    return ScaleHeight(height, printerResolutionY, screenResolutionY);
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

TextWidth PrinterTextWidth(const QFont& font, QPrinter& printer) {
    // Laying out a text is the dear part of a report; indents, dates, Types and
    // Categories come back again and again, so short texts keep their widths.
    constexpr std::size_t KeptLength = 10;
    auto kept = std::make_shared<std::unordered_map<std::string, int>>();
    return [metrics = QFontMetrics(font, &printer), kept](std::string_view text) {
        auto measure = [&] {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        };
        if (text.size() > KeptLength) return measure();
        auto [entry, added] = kept->try_emplace(std::string(text), 0);
        if (added) entry->second = measure();
        return entry->second;
    };
}

}  // namespace reports
