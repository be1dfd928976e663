#include "reports/report_file.h"

#include <algorithm>

#include "platform/file_outcome.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace reports {

namespace {
// The characters of code 32 and above (bytes of UTF-8 sequences included).
std::string Printable(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // The cast matters where char is signed: bytes from 128 up would compare as negative and
        // fall out of their UTF-8 sequences. Style characters, page-break marks, tabs and line
        // ends are below 32 and go.
        if (static_cast<unsigned char>(c) >= 32) kept.push_back(c);
    }
    return kept;
}

void AppendCell(std::string& out, const std::string& text, int widthCharacters) {
    const std::string kept = Printable(text);
    out += kept;
    // Counted in characters, so a two-byte letter pads as one. The signed type lets a text wider
    // than its column give a negative difference, which adds no padding; the text is not cut.
    const auto written = static_cast<long long>(platform::CharacterCount(kept));
    if (written < widthCharacters) out.append(static_cast<std::size_t>(widthCharacters - written), ' ');
}
}  // namespace

std::string ReportText(const ReportSections& report) {
    std::string out;
    if (!report.columns) {
        for (const ReportLines& section : report.sections) {
            for (const std::string& line : section) out += Printable(line) + "\r\n";
        }
        return out;
    }
    for (const ReportColumn& column : report.columnList) AppendCell(out, column.caption, column.widthCharacters);
    out += "\r\n";
    for (const std::vector<std::string>& row : report.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A cell beyond the last described column gets width 0 and is written unpadded.
            const int width = i < report.columnList.size() ? report.columnList[i].widthCharacters : 0;
            AppendCell(out, row[i], width);
        }
        out += "\r\n";
    }
    return out;
}

platform::FileOutcome WriteReportFile(const std::string& path, const ReportSections& report) {
    const std::string text = ReportText(report);
    platform::OutStream out;
    const bool written = out.create(path) && out.writeBytes(text.data(), text.size()) && out.commit();
    if (!written) out.discard();
    return platform::WriteOutcome(path, out, written);
}

std::vector<ReportPage> RowLayoutPages(const ReportSections& report, int linesPerPage) {
    // At least one line per page, or the remainder below would divide by zero and the page loop
    // would never advance.
    const auto perPage = static_cast<std::size_t>(std::max(linesPerPage, 1));
    std::vector<ReportPage> pages;
    for (const ReportLines& section : report.sections) {
        ReportLines laid;
        for (const std::string& line : section) {
            if (!line.empty() && line.front() == PageBreakMark) {
                laid.push_back(" " + line.substr(1));
                // Fillers complete the page after a break. With 5 lines per page and the break as
                // third line, position is 2 and 2 fillers follow, so the next line has index 5 and
                // opens a page; a break on the last line needs none.
                const std::size_t position = (laid.size() - 1) % perPage;
                laid.insert(laid.end(), perPage - position - 1, " ");
            } else {
                laid.push_back(line);
            }
        }
        // Pages are cut per section, so two sections never share one. A section without lines
        // gives no page.
        for (std::size_t first = 0; first < laid.size(); first += perPage) {
            const std::size_t last = std::min(first + perPage, laid.size());
            ReportPage page(laid.begin() + static_cast<std::ptrdiff_t>(first),
                            laid.begin() + static_cast<std::ptrdiff_t>(last));
            // The filler lines that complete the page print nothing.
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

std::vector<std::vector<std::vector<std::string>>> ColumnLayoutPages(const ReportSections& report,
                                                                     int linesPerPage) {
    // The caption row takes one line of each page: 50 lines leave 49 rows.
    const auto perPage = static_cast<std::size_t>(std::max(linesPerPage - 1, 1));
    std::vector<std::vector<std::vector<std::string>>> pages;
    for (std::size_t first = 0; first < report.rows.size(); first += perPage) {
        const std::size_t last = std::min(first + perPage, report.rows.size());
        pages.emplace_back(report.rows.begin() + static_cast<std::ptrdiff_t>(first),
                           report.rows.begin() + static_cast<std::ptrdiff_t>(last));
    }
    return pages;
}

}  // namespace reports
