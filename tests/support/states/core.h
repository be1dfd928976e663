#pragma once
// Suites on the core alone: the core's part.
#include "core/core_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState = PartsState<platform::StoredTypeRegistry, core::CoreState>;
}  // namespace testing_support
