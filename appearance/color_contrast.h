#pragma once
// How far apart two colours are to the eye: the contrast ratio of their relative
// luminances (1 for the same colour, 21 for black on white), and the outline colour
// that stands out most on a background.
#include "appearance/color_palette.h"

namespace appearance {

double ContrastRatio(ColorValue a, ColorValue b);
// Black or white, whichever contrasts more with `background` (at least 4.5 to 1).
ColorValue ContrastingOutline(ColorValue background);

}  // namespace appearance
