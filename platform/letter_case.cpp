/*
 * Folds and compares byte strings by the one-letter rule, without regard to locale.
 */
#include "platform/letter_case.h"

#include <algorithm>

namespace platform {

std::string FoldedText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = FoldedLetter(c);
    return folded;
}

int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(FoldedLetter(a[i]));
        const auto y = static_cast<unsigned char>(FoldedLetter(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // "AB" sorts before "abc": the common part is equal, so length decides.
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace platform
