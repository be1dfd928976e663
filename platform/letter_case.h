#pragma once
// The program's one rule for letter case where case does not count: the letters a..z
// are taken as A..Z, and no other byte changes (accented letters keep their case).
#include <string>
#include <string_view>

namespace platform {

constexpr char FoldedLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The same for a UTF-16 code unit, as the toolkit's texts hold them.
constexpr char16_t FoldedLetter(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// The text with a..z folded to A..Z.
std::string FoldedText(std::string_view text);

// -1, 0 or +1, comparing unsigned bytes with a..z folded; a text that is the start of
// another sorts first.
int CompareFolded(std::string_view a, std::string_view b);

}  // namespace platform
