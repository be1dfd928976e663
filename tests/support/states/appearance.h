#pragma once
// The appearance's logic: the colour scheme's part.
#include "appearance/appearance_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState = PartsState<platform::StoredTypeRegistry, appearance::AppearanceState>;
}  // namespace testing_support
