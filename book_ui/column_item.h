#pragma once
// One column of a summary button: a text drawn in a strip of fixed width.
#include <cstdint>
#include <string>

#include "appearance/color_palette.h"

namespace book_ui {

struct ColumnItem {
    static constexpr std::size_t MaxTextLength = 50;

    // A longer text is cut to MaxTextLength characters.
    ColumnItem(const std::string& text, int16_t width, uint8_t alignment, appearance::ColorValue color);

    bool rightAligned() const { return alignment == 0; }

    std::string text;
    int16_t width = 0;   // pixels
    uint8_t alignment;   // 0: right-aligned with a 6-pixel margin; any other value: left-aligned
    appearance::ColorValue color;  // 0: keep the text colour in force
};

}  // namespace book_ui
