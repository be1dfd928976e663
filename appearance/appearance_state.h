#pragma once
// The appearance's part of the program-wide state: what CurrentColorScheme() answers
// (see platform/state_binding.h).
#include "appearance/color_scheme.h"
#include "platform/state_binding.h"

namespace appearance {

struct AppearanceState {
    ColorScheme colorScheme;
};

}  // namespace appearance
