#pragma once
// Texts compared by canonical equivalence: "café" typed with a precomposed é and
// "café" stored as e and a combining accent are the same text. Both sides are taken
// in Unicode's composed form (NFC) with the letters a to z folded, and what is stored
// is never changed; positions and lengths answer bytes of the stored text.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace finding {

// The composed form of a UTF-8 text with a..z folded to A..Z. A text that is not
// valid UTF-8 is only folded.
std::string CanonicalFolded(std::string_view text);

struct TextMatch {
    std::size_t position;  // first byte of the match in the stored text
    std::size_t length;    // its bytes in the stored text
};

// The first match, at or after byte `from` of `text`, of `find`, which CanonicalFolded
// has already made (not empty). A match starts and ends between whole characters with
// their combining marks.
std::optional<TextMatch> FindCanonical(std::string_view text, std::size_t from, std::string_view find);

// Whether one of the ASCII texts laid end to end in `joined`, text k ending at byte
// ends[k] (the last one at the end of `joined`), holds `find` as FindCanonical finds
// it in that text alone. One pass over them all: a match that runs from one text into
// the next does not count.
bool AnyAsciiTextHolds(std::string_view joined, std::span<const std::size_t> ends, std::string_view find);

}  // namespace finding
