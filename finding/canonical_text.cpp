#include "finding/canonical_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/letter_case.h"

namespace finding {

namespace {

bool IsAscii(std::string_view text) {
    // Without an early exit the loop is vectorised; a field is at most a page long.
    unsigned char high = 0;
    for (const char c : text) high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

// Hangul vowels and trailing consonants join the syllable before them though they
// have no combining class.
bool JoinsPrevious(utf8proc_int32_t c) {
    return utf8proc_get_property(c)->combining_class != 0 || (c >= 0x1160 && c <= 0x11FF);
}

// The composed form of a text, built in pieces that each start with a character that
// joins nothing before it, so that every piece boundary of the composed text is one of
// the stored text.
struct ComposedText {
    std::string text;
    std::vector<std::size_t> composedStarts;
    std::vector<std::size_t> storedStarts;

    static std::optional<ComposedText> Of(std::string_view stored) {
        ComposedText composed;
        composed.text.reserve(stored.size());
        std::size_t start = 0;
        std::size_t at = 0;
        auto closePiece = [&](std::size_t end) -> bool {
            if (end == start) return true;
            composed.composedStarts.push_back(composed.text.size());
            composed.storedStarts.push_back(start);
            const std::string_view piece = stored.substr(start, end - start);
            if (IsAscii(piece)) {
                composed.text += piece;
            } else {
                utf8proc_uint8_t* out = nullptr;
                const utf8proc_ssize_t length =
                    utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(piece.data()),
                                 static_cast<utf8proc_ssize_t>(piece.size()), &out,
                                 static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
                if (length < 0) return false;
                composed.text.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
                std::free(out);
            }
            start = end;
            return true;
        };
        while (at < stored.size()) {
            utf8proc_int32_t c = 0;
            const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(stored.data() + at),
                                                             static_cast<utf8proc_ssize_t>(stored.size() - at), &c);
            if (length <= 0) return std::nullopt;
            if (!JoinsPrevious(c) && !closePiece(at)) return std::nullopt;
            at += static_cast<std::size_t>(length);
        }
        if (!closePiece(stored.size())) return std::nullopt;
        for (char& c : composed.text) c = platform::FoldedLetter(c);
        return composed;
    }

    // The index of the piece that starts at this composed offset, or -1.
    std::ptrdiff_t pieceAt(std::size_t offset) const {
        auto found = std::lower_bound(composedStarts.begin(), composedStarts.end(), offset);
        if (found == composedStarts.end() || *found != offset) return -1;
        return found - composedStarts.begin();
    }
};

// The places of the bytes that fold to `folded`, in order: the letter's two cases are
// looked for with the C library's memchr, each found place kept until it is passed.
class FoldedBytes {
public:
    // Looks from byte `from` on.
    FoldedBytes(std::string_view text, char folded, std::size_t from)
        : text_(text),
          upper_(folded),
          lower_(folded >= 'A' && folded <= 'Z' ? static_cast<char>(folded + ('a' - 'A')) : folded),
          nextUpper_(text.find(upper_, from)),
          nextLower_(lower_ != upper_ ? text.find(lower_, from) : std::string_view::npos) {}

    // The first place at or after `from` (never below the last one asked), or npos.
    std::size_t next(std::size_t from) {
        if (nextUpper_ < from) nextUpper_ = text_.find(upper_, from);
        if (lower_ != upper_ && nextLower_ < from) nextLower_ = text_.find(lower_, from);
        return lower_ != upper_ ? std::min(nextUpper_, nextLower_) : nextUpper_;
    }

private:
    std::string_view text_;
    char upper_;
    char lower_;
    std::size_t nextUpper_;  // found at or after the last `from`, or npos
    std::size_t nextLower_;
};

std::optional<TextMatch> FindFolded(std::string_view text, std::size_t from, std::string_view find) {
    if (find.size() > text.size()) return std::nullopt;
    const std::size_t last = text.size() - find.size();
    FoldedBytes first(text, find.front(), from);
    for (std::size_t i = first.next(from); i <= last; i = first.next(i + 1)) {
        std::size_t k = 1;
        while (k < find.size() && platform::FoldedLetter(text[i + k]) == find[k]) ++k;
        if (k == find.size()) return TextMatch{i, find.size()};
    }
    return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                         static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        if (length <= 0) return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

std::string CanonicalFolded(std::string_view text) {
    if (IsAscii(text)) return platform::FoldedText(text);
    std::optional<ComposedText> composed = ComposedText::Of(text);
    return composed ? composed->text : platform::FoldedText(text);
}

std::optional<TextMatch> FindCanonical(std::string_view text, std::size_t from, std::string_view find) {
    if (find.empty() || from >= text.size()) return std::nullopt;
    // Most stored texts are plain ASCII, which is its own composed form.
    // A search text that is not valid UTF-8 (a cut character) is found byte by byte.
    if (IsAscii(text.substr(from)) || !IsValidUtf8(find)) return FindFolded(text, from, find);
    std::optional<ComposedText> composed = ComposedText::Of(text);
    if (!composed) return FindFolded(text, from, find);
    // The search starts at the first piece at or after `from`.
    const auto first = std::lower_bound(composed->storedStarts.begin(), composed->storedStarts.end(), from);
    if (first == composed->storedStarts.end()) return std::nullopt;
    const std::string_view shown = composed->text;
    std::size_t at = composed->composedStarts[static_cast<std::size_t>(first - composed->storedStarts.begin())];
    while (at + find.size() <= shown.size()) {
        const std::size_t hit = shown.find(find, at);
        if (hit == std::string_view::npos) return std::nullopt;
        const std::ptrdiff_t piece = composed->pieceAt(hit);
        const std::size_t end = hit + find.size();
        const std::ptrdiff_t endPiece = end == shown.size() ? static_cast<std::ptrdiff_t>(composed->composedStarts.size())
                                                            : composed->pieceAt(end);
        if (piece >= 0 && endPiece >= 0) {
            const std::size_t storedStart = composed->storedStarts[static_cast<std::size_t>(piece)];
            const std::size_t storedEnd = static_cast<std::size_t>(endPiece) == composed->storedStarts.size()
                                              ? text.size()
                                              : composed->storedStarts[static_cast<std::size_t>(endPiece)];
            return TextMatch{storedStart, storedEnd - storedStart};
        }
        at = hit + 1;
    }
    return std::nullopt;
}

bool AnyAsciiTextHolds(std::string_view joined, std::span<const std::size_t> ends, std::string_view find) {
    if (find.empty()) return false;
    std::size_t text = 0;
    for (std::size_t from = 0;;) {
        const std::optional<TextMatch> hit = FindFolded(joined, from, find);
        if (!hit) return false;
        while (ends[text] <= hit->position) ++text;
        if (hit->position + find.size() <= ends[text]) return true;
        // Every later start in this text runs past its end as well.
        from = ends[text];
    }
}

}  // namespace finding
