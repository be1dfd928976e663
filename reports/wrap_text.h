#pragma once
// Breaking a field's text into lines that fit the page, with a hanging indent.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace reports {

// The width of a text in the report font, in printer pixels. Measuring a text can be
// dear; where quick bounds of the width are known, a comparison with a limit the
// text is far from takes them instead.
class TextWidth {
public:
    using Measure = std::function<int(std::string_view)>;
    // low <= the width <= high.
    struct Bounds {
        int low = 0;
        int high = 0;
    };
    // Nothing for a text it cannot bound.
    using Estimate = std::function<std::optional<Bounds>(std::string_view)>;

    TextWidth() = default;
    template <typename F>
        requires(std::is_invocable_r_v<int, F&, std::string_view> && !std::is_same_v<std::decay_t<F>, TextWidth>)
    TextWidth(F measure) : measure_(std::move(measure)) {}
    TextWidth(Measure measure, Estimate estimate) : measure_(std::move(measure)), estimate_(std::move(estimate)) {}

    int operator()(std::string_view text) const { return measure_(text); }
    // Below, at or above zero as the text is narrower than, as wide as or wider than `limit`.
    int compare(std::string_view text, int limit) const;

private:
    Measure measure_;
    Estimate estimate_;
};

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
