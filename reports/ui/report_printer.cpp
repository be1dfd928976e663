/*
 * Gives a report its output device and its text measurements. The constructor picks the default
 * printer or a PDF writer, then reads the resolutions and the page width, which SetOrientation
 * reads again after turning the page. A PDF job runs beginPdf, painting, then commitPdf or
 * discardPdf, and these share the temporary name: empty means no job is open. PrinterTextWidth
 * joins exact, partly cached measuring with the cheap bounds of PairWidths.
 */
#include "reports/ui/report_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

// A text of printable ASCII is as wide as its first character's advance and, for each
// further character, its advance and the kerning of the pair it ends; each pair is
// measured once per report. The font moves a glyph by the glyph after it and by
// nothing further; the bounds leave room for fonts that do more (longer ligatures,
// context), so that only a text close to a limit is laid out.
class PairWidths {
public:
    explicit PairWidths(const QFontMetricsF& metrics) : metrics_(metrics), steps_(Covered * Covered, Unknown) {
        advances_.fill(Unknown);
    }

    std::optional<TextWidth::Bounds> bounds(std::string_view text) {
        if (text.empty()) return TextWidth::Bounds{0, 0};
        int previous = Index(text[0]);
        // A byte outside the table, such as a tab or part of a multi-byte UTF-8 character, leaves
        // the whole text unbounded.
        if (previous < 0) return std::nullopt;
        int64_t sum = advance(previous);  // in 64ths of a pixel, as the font engine counts
        for (std::size_t i = 1; i < text.size(); ++i) {
            const int at = Index(text[i]);
            if (at < 0) return std::nullopt;
            sum += step(previous, at);
            previous = at;
        }
        // One pixel plus a thirty-second of the sum, with a further pixel for the integer
        // division. Two characters of 640 give 1280, a margin of 104 and the bounds 17 and 22
        // around 20 pixels.
        const int64_t margin = 64 + sum / 32;
        return TextWidth::Bounds{static_cast<int>((sum - margin) / 64 - 1), static_cast<int>((sum + margin) / 64 + 1)};
    }

private:
    // Printable ASCII, then carriage return and line feed.
    static constexpr int Covered = 0x7F - 0x20 + 2;
    // A step can be zero or even negative through kerning, so neither value could mark an
    // unmeasured entry.
    static constexpr int32_t Unknown = INT32_MIN;

    static int Index(char byte) {
        if (byte >= 0x20 && byte < 0x7F) return byte - 0x20;
        if (byte == '\r') return Covered - 2;
        if (byte == '\n') return Covered - 1;
        return -1;
    }
    static QChar Character(int at) {
        if (at == Covered - 2) return QChar('\r');
        if (at == Covered - 1) return QChar('\n');
        return QChar(at + 0x20);
    }
    int32_t measure(const QString& text) const {
        return static_cast<int32_t>(std::lround(metrics_.horizontalAdvance(text) * 64));
    }

    int32_t advance(int at) {
        int32_t& known = advances_[static_cast<std::size_t>(at)];
        if (known == Unknown) known = measure(QString(Character(at)));
        return known;
    }
    // The second character's advance and the pair's kerning.
    int32_t step(int first, int second) {
        // One row per first character: 'A' is 33 and 'V' is 54, so the pair sits at 33 * 97 + 54 =
        // 3255.
        int32_t& known = steps_[static_cast<std::size_t>(first * Covered + second)];
        if (known == Unknown) {
            const QChar both[] = {Character(first), Character(second)};
            // Taking off the first advance lets bounds() simply add steps: a pair of 1200 after an
            // advance of 640 leaves 560.
            known = measure(QString(both, 2)) - advance(first);
        }
        return known;
    }

    QFontMetricsF metrics_;
    std::array<int32_t, Covered> advances_{};
    std::vector<int32_t> steps_;
};

// Only the last suffix is replaced, so my.book.dat gives my.book.pdf; a relative path is resolved
// against the current directory.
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
    if (!CurrentPrintSettings().PortraitMode) SetOrientation(false);
}

ReportPrinter::~ReportPrinter() { discardPdf(); }

bool ReportPrinter::beginPdf() {
    if (!pdf_) return true;
    discardPdf();
    pdfTemporary_ = platform::MakeTemporaryBeside(pdfPath_);
    printer_.setOutputFileName(QString::fromStdString(pdfTemporary_));
    return !pdfTemporary_.empty();
}

// Call it once painting has ended, as Qt completes the PDF only then. The name is cleared whatever
// the outcome, so a second call without a new beginPdf answers false and the destructor leaves the
// committed file alone.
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

// A false answer means either landscape or a refusal; ask CanSetOrientation to tell them apart. On
// refusal the page, PageWidth and PortraitMode stay as they were.
bool ReportPrinter::SetOrientation(bool portrait) {
    if (!CanSetOrientation()) return false;
    printer_.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    readPageWidth();
    CurrentPrintSettings().PortraitMode = portrait;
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
    // The sign is dropped, so -13 and 13 both give 13 pixels; zero becomes 1, because Qt rejects a
    // pixel size that is not positive.
    const int height = std::abs(static_cast<int>(description.height));
    font.setPixelSize(std::max(height, 1));
    // Zero or less keeps QFont's own weight; other values are held to 100 to 900, so 1000 becomes
    // 900.
    if (description.weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(description.weight), 100, 900)));
    }
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);
    // Only the low two bits count: 0x31 leaves 1 and asks for fixed pitch, 0x22 leaves 2 and does
    // not.
    font.setFixedPitch((description.pitchAndFamily & 3) == 1);
    return font;
}

TextWidth PrinterTextWidth(const QFont& font, QPrinter& printer) {
    // Laying out a text is the dear part of a report; indents, dates, Types and
    // Categories come back again and again, so short texts keep their widths.
    constexpr std::size_t KeptLength = 10;
    // Shared so that copies of the returned TextWidth fill one cache; calls change it without a
    // lock, so keep them on one thread.
    auto kept = std::make_shared<std::unordered_map<std::string, int>>();
    auto exact = [metrics = QFontMetrics(font, &printer), kept](std::string_view text) {
        auto measure = [&] {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        };
        // The length is in bytes: a text of 11 is measured at each call and not stored, which
        // keeps the map small.
        if (text.size() > KeptLength) return measure();
        auto [entry, added] = kept->try_emplace(std::string(text), 0);
        if (added) entry->second = measure();
        return entry->second;
    };
    auto pairs = std::make_shared<PairWidths>(QFontMetricsF(font, &printer));
    return TextWidth(std::move(exact), [pairs](std::string_view text) { return pairs->bounds(text); });
}

}  // namespace reports
