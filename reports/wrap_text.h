#pragma once
// Breaking a field's text into lines that fit the page, with a hanging indent.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The width of a text in the report font, in printer pixels.
using TextWidth = std::function<int(std::string_view)>;

// Appends `text` to `section` as lines no wider than `pageWidth` less the width of
// `hang` spaces, each line preceded by those spaces. Tabs print as spaces; a
// carriage-return/line-feed pair ends a line; a line breaks after the last space that
// fits, or inside a word when the part before that word would fill less than half
// the line.
void WrapText(std::vector<std::string>& section, std::string text, int hang, int pageWidth,
              const TextWidth& width);

// The number of bytes of the longest prefix of `rest` (whole characters, at least
// one) narrower than `available`.
std::size_t FitCharacters(std::string_view rest, int available, const TextWidth& width);

}  // namespace reports
