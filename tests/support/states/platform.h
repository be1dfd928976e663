#pragma once
// Suites on the platform alone (and the installer on it): the stored type registry.
#include "platform/stream.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState = PartsState<platform::StoredTypeRegistry>;
}  // namespace testing_support
