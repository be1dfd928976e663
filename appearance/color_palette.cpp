#include "appearance/color_palette.h"

namespace appearance {

const std::array<ColorValue, PaletteSize> ColorPalette = {
    RgbColor(255, 255, 255),  //  0 white
    RgbColor(192, 192, 192),  //  1 light grey
    RgbColor(0, 255, 255),    //  2 cyan
    RgbColor(255, 255, 0),    //  3 yellow
    RgbColor(0, 255, 0),      //  4 green
    RgbColor(255, 0, 0),      //  5 red
    RgbColor(0, 0, 255),      //  6 blue
    RgbColor(255, 0, 255),    //  7 magenta
    RgbColor(128, 0, 0),      //  8 dark red
    RgbColor(128, 128, 0),    //  9 olive
    RgbColor(0, 128, 0),      // 10 dark green
    RgbColor(0, 128, 128),    // 11 teal
    RgbColor(0, 0, 128),      // 12 navy
    RgbColor(128, 0, 128),    // 13 purple
    RgbColor(128, 128, 128),  // 14 dark grey
    RgbColor(0, 0, 0),        // 15 black
};

const std::array<const char*, PaletteSize> ColorPaletteNames = {
    "white", "light grey", "cyan", "yellow", "green", "red",    "blue",      "magenta",
    "dark red", "olive", "dark green", "teal", "navy", "purple", "dark grey", "black",
};

}  // namespace appearance
