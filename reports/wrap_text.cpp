/*
 * Breaks a text into indented lines that fit a given pixel width. WrapText() takes one line at a
 * time: all the rest if it fits, else the part up to the next line break, else what BreakAtWords()
 * gives. A LineEnd keeps the end of a line apart from the start of the next, so that break
 * characters are skipped and not printed. Width tests go through TextWidth::compare(), which
 * measures exactly only when the bounds cannot decide.
 */
#include "reports/wrap_text.h"

#include <algorithm>

namespace reports {

namespace {
// The byte after the UTF-8 character that starts at `at`.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    return next;
}

struct LineEnd {
    std::size_t end;   // the line is [start, end)
    std::size_t next;  // where the rest begins
};

// Case 3 of the break rule: words added one by one.
LineEnd BreakAtWords(std::string_view text, std::size_t start, int available, const TextWidth& width) {
    auto fit = [&] {
        const std::size_t end = start + FitCharacters(text.substr(start), available, width);
        return LineEnd{end, end};
    };
    std::size_t wordStart = start;
    while (true) {
        std::size_t wordEnd = wordStart;
        while (wordEnd < text.size() && text[wordEnd] != ' ' && text[wordEnd] != '\r') ++wordEnd;
        const int measured = width.compare(text.substr(start, wordEnd - start), available);
        const bool atEnd = wordEnd >= text.size();
        const bool firstWord = wordStart == start;
        if (measured > 0) {
            // The word does not fit. With 1000 pixels available, 600 already filled moves the
            // whole word to the next line, while 400 is under half, so the word is cut to fill
            // this one. A first word that is too wide has nothing before it and is cut as well.
            if (width.compare(text.substr(start, wordStart - start), available / 2) < 0) return fit();
            return {wordStart, wordStart};
        }
        if (firstWord && (atEnd || text[wordEnd] == '\r')) return fit();
        if (measured == 0 || atEnd) {
            if (atEnd) return {wordEnd, wordEnd};
            // The space stays at the end of this line, so the next one starts with a word.
            if (text[wordEnd] == ' ') return {wordEnd + 1, wordEnd + 1};
            const bool pair = wordEnd + 1 < text.size() && text[wordEnd + 1] == '\n';
            return {wordEnd, wordEnd + (pair ? 2 : 1)};
        }
        wordStart = wordEnd + 1;
    }
}
}  // namespace

int TextWidth::compare(std::string_view text, int limit) const {
    if (estimate_) {
        if (const std::optional<Bounds> bounds = estimate_(text)) {
            // Strict on both sides, so a possible tie goes to the exact measurement. Bounds of 94
            // and 105 settle a limit of 200 at once, but not one of 100 or 105.
            if (bounds->high < limit) return -1;
            if (bounds->low > limit) return 1;
        }
    }
    const int measured = measure_(text);
    return measured < limit ? -1 : measured > limit ? 1 : 0;
}

std::size_t FitCharacters(std::string_view rest, int available, const TextWidth& width) {
    if (rest.empty()) return 0;
    std::size_t fitted = NextCharacter(rest, 0);
    while (fitted < rest.size()) {
        const std::size_t longer = NextCharacter(rest, fitted);
        // A prefix exactly as wide as the limit is already too long: with characters of 10 pixels
        // and 50 available, four are taken. The first character is taken unmeasured, which lets
        // callers always move forward.
        if (width.compare(rest.substr(0, longer), available) >= 0) break;
        fitted = longer;
    }
    return fitted;
}

void WrapText(std::vector<std::string>& section, std::string text, int hang, int pageWidth,
              const TextWidth& width) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    const std::string indent(static_cast<std::size_t>(std::max(hang, 0)), ' ');
    // Can be zero or negative when the indent is as wide as the page or wider; the check on
    // line.next below keeps the loop moving then.
    const int available = pageWidth - width(indent);
    const std::string_view all = text;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::string_view rest = all.substr(start);
        const std::size_t pair = rest.find("\r\n");
        LineEnd line{};
        if (width.compare(rest, available) <= 0) {
            // Even a rest that fits is cut at its first pair: "ab\r\ncd" gives "ab" and then "cd".
            // A pair at the very end adds no empty line, and an empty text adds no line at all.
            line = pair == std::string_view::npos ? LineEnd{all.size(), all.size()}
                                                   : LineEnd{start + pair, start + pair + 2};
        } else if (pair != std::string_view::npos && width.compare(rest.substr(0, pair), available) < 0) {
            line = {start + pair, start + pair + 2};
        } else {
            line = BreakAtWords(all, start, available, width);
        }
        // Where nothing fits (a page narrower than the indent, a giant font), each line
        // still takes a character, so the text always comes to its end.
        if (line.next <= start) {
            const std::size_t end = start + FitCharacters(rest, available, width);
            line = {end, end};
        }
        section.push_back(indent + std::string(all.substr(start, line.end - start)));
        start = line.next;
    }
}

}  // namespace reports
