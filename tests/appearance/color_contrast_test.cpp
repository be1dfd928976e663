/*
 * Checks contrast ratios against known values, then checks the outline chosen for each palette
 * colour. A ratio runs from 1 for equal colours to 21 for black on white.
 */
#include "appearance/color_contrast.h"

#include <gtest/gtest.h>

namespace {

using appearance::RgbColor;

TEST(ColorContrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(appearance::ContrastRatio(RgbColor(0, 0, 0), RgbColor(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(appearance::ContrastRatio(RgbColor(0, 128, 128), RgbColor(0, 128, 128)), 1.0, 1e-9);
    // Teal's relative luminance is about 0.17, so the ratio is (1 + 0.05) / (0.17 + 0.05), about
    // 4.77.
    EXPECT_NEAR(appearance::ContrastRatio(RgbColor(255, 255, 255), RgbColor(0, 128, 128)), 4.77, 0.01);
}

TEST(ColorContrast, TheOutlineStandsOutOnEveryPaletteColour) {
    for (std::size_t i = 0; i < appearance::ColorPalette.size(); ++i) {
        SCOPED_TRACE(appearance::ColorPaletteNames[i]);
        const appearance::ColorValue background = appearance::ColorPalette[i];
        EXPECT_GE(appearance::ContrastRatio(appearance::ContrastingOutline(background), background), 4.5);
    }
    EXPECT_EQ(appearance::ContrastingOutline(RgbColor(0, 0, 128)), RgbColor(255, 255, 255));
    EXPECT_EQ(appearance::ContrastingOutline(RgbColor(255, 255, 0)), RgbColor(0, 0, 0));
}

}  // namespace
