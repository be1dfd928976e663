/*
 * Channels are decoded from sRGB to linear light and weighted into one luminance, and both public
 * functions compare colours by that luminance alone.
 */
#include "appearance/color_contrast.h"

#include <algorithm>
#include <cmath>

namespace appearance {

namespace {

double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(ColorValue color) {
    return 0.2126 * Linear(RedOf(color)) + 0.7152 * Linear(GreenOf(color)) + 0.0722 * Linear(BlueOf(color));
}

}  // namespace

double ContrastRatio(ColorValue a, ColorValue b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColorValue ContrastingOutline(ColorValue background) {
    const ColorValue black = RgbColor(0, 0, 0);
    const ColorValue white = RgbColor(255, 255, 255);
    // Pure red has luminance 0.2126, which gives 5.25 against black and 4.0 against white, so
    // black; a tie gives black too.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace appearance
