#pragma once
// The appearance's logic: the colour scheme's part.
#include "appearance/appearance_state.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState = PartsState<appearance::AppearanceState>;
}  // namespace testing_support
