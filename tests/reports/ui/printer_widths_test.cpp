// The report's widths in the printer's fonts: the quick bounds of a text's width
// break no line otherwise than measuring every text does, over a large generated book.
#include <QFont>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "reports/report_builder.h"
#include "reports/report_file.h"
#include "reports/ui/report_printer.h"
#include "tests/reports/ui/reports_ui_fixture.h"

namespace {

using namespace reports;
using namespace reports_ui_test;

// Words people type and words that kern (AV, Te, y.), ligatures (ffi, fl), tabs, line
// breaks, runs of spaces, words too long for a line, and now and then a character
// beyond ASCII.
std::string Text(std::mt19937& random) {
    static const std::vector<std::string> words = {
        "AVA",   "Tea",  "office", "affluent", "fly.",  "y,", "W.",   "r.",   "\"quote\"", "f(x)", "LT",
        "P.O.",  "Yes!", "a",      "to",       "12:30", "--", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "\xE4\xB8\xAD",
        "$%&*+", "@=?",  "www.example.com/path?q=1"};
    // Besides the alphabet there are extra capitals that kern, letters that join and punctuation,
    // to make them frequent in the made-up words.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzAVTWYfil.,'";
    static const std::vector<std::string> gaps = {" ", " ", " ", " ", " ", " ", "\r\n", "  ", "\t", "\r\n\r\n"};
    // A quarter of the texts aim at up to 299 bytes and the rest at up to 39. A length of 0 gives
    // an empty text, and the last word may run past the aim.
    const std::size_t length = random() % 4 == 0 ? random() % 300 : random() % 40;
    std::string text;
    while (text.size() < length) {
        if (!text.empty()) text += gaps[random() % gaps.size()];
        if (random() % 3 == 0) {
            text += words[random() % words.size()];
        } else {
            // About one made-up word in sixty has 30 to 89 letters, enough to need breaking inside
            // the word; the others have 1 to 10.
            const std::size_t letterCount = random() % 60 == 0 ? 30 + random() % 60 : 1 + random() % 10;
            // The - 1 keeps the array's closing NUL out of the text.
            for (std::size_t i = 0; i < letterCount; ++i) text += letters[random() % (sizeof letters - 1)];
        }
    }
    return text;
}

std::vector<std::unique_ptr<core::CardRecord>> Records(int count) {
    // A fixed seed, and remainders in place of the library's distributions, whose results may
    // differ between implementations, give the same book everywhere.
    std::mt19937 random(13);
    std::vector<std::unique_ptr<core::CardRecord>> records;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<core::CardRecord>();
        for (int j = 0; j < 10; ++j) record->Fields.push_back(j == 0 ? std::string("24/01/01") : Text(random));
        record->SerialNumber = i + 1;
        records.push_back(std::move(record));
    }
    return records;
}

class PrinterWidthsTest : public ReportsUiTest {};

TEST_F(PrinterWidthsTest, QuickBoundsBreakTheLinesAsMeasuringEveryTextDoes) {
    const auto records = Records(300);
    // Plain pointers into records, which has to outlive every report built from them.
    std::vector<const core::CardRecord*> ordered;
    for (const auto& record : records) ordered.push_back(record.get());
    ReportPrinter printer("");
    QFont defaultFont = MakeReportFont(DefaultReportFont(printer.printerResolutionY, printer.screenResolutionY));
    QFont sans("DejaVu Sans");
    // Sizes are in pixels throughout; a QFont sized in points would return -1 here.
    sans.setPixelSize(defaultFont.pixelSize());
    QFont mono("Liberation Mono");
    mono.setPixelSize(defaultFont.pixelSize() * 2);
    QFont serif("DejaVu Serif");
    serif.setPixelSize(defaultFont.pixelSize() / 2);
    serif.setItalic(true);
    serif.setWeight(QFont::Bold);
    for (const QFont& font : {defaultFont, sans, mono, serif}) {
        // The narrow page makes far more lines break, and so more chances for the two ways to
        // differ.
        for (const int pageWidth : {printer.PageWidth, printer.PageWidth / 3}) {
            ReportLayout layout;
            layout.options = PrintSettings{}.PrintOptions;
            layout.pageWidth = pageWidth;
            layout.width = PrinterTextWidth(font, printer.printer());
            const std::string quick = ReportText(BuildBookReport(ordered, layout));
            const TextWidth bounded = layout.width;
            // The lambda passes on only the call, so the second report is built without the quick
            // bounds and measures each text. It holds its own copy of the width; going through
            // layout.width would make it call itself without end.
            layout.width = [bounded](std::string_view text) { return bounded(text); };
            const std::string measured = ReportText(BuildBookReport(ordered, layout));
            // Where the two first differ, rather than megabytes of report.
            const std::size_t at = static_cast<std::size_t>(
                std::mismatch(quick.begin(), quick.end(), measured.begin(), measured.end()).first - quick.begin());
            // Shows 120 bytes from 40 before the first difference: at 1000 it compares 960 to
            // 1079. Equal reports compare their last 40 bytes, and if one is the start of the
            // other, the windows differ in length.
            EXPECT_EQ(quick.substr(at > 40 ? at - 40 : 0, 120), measured.substr(at > 40 ? at - 40 : 0, 120))
                << font.family().toStdString() << " " << font.pixelSize() << " px, page " << pageWidth;
        }
    }
}

}  // namespace
