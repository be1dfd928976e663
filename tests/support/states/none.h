#pragma once
// Suites whose libraries keep no part of the program state.
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState = PartsState<>;
}  // namespace testing_support
