#pragma once
// Suites on the entry aids (and the core under them): the pick lists and the core's part.
#include "core/core_state.h"
#include "entry_aids/entry_aids_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState =
    PartsState<platform::StoredTypeRegistry,
               core::CoreState,
               entry_aids::EntryAidsState>;
}  // namespace testing_support
