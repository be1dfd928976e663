#pragma once
// The sixteen fixed colours the user chooses from. A colour value holds red in its
// lowest byte, then green, then blue; the top byte is 0.
#include <array>
#include <cstdint>

namespace appearance {

using ColorValue = uint32_t;

inline constexpr int PaletteSize = 16;

constexpr ColorValue RgbColor(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<ColorValue>(red) | (static_cast<ColorValue>(green) << 8) |
           (static_cast<ColorValue>(blue) << 16);
}
constexpr uint8_t RedOf(ColorValue color) { return static_cast<uint8_t>(color); }
constexpr uint8_t GreenOf(ColorValue color) { return static_cast<uint8_t>(color >> 8); }
constexpr uint8_t BlueOf(ColorValue color) { return static_cast<uint8_t>(color >> 16); }

// Indexed by palette number, 0 white to 15 black.
extern const std::array<ColorValue, PaletteSize> ColorPalette;
// Their names, as a listener hears them ("light grey").
extern const std::array<const char*, PaletteSize> ColorPaletteNames;

constexpr bool IsPaletteNumber(int32_t number) { return number >= 0 && number < PaletteSize; }

// A colour pair: the text colour, then the background colour.
struct ColorPair {
    ColorValue text = 0;
    ColorValue background = 0;
    bool operator==(const ColorPair&) const = default;
};

}  // namespace appearance
