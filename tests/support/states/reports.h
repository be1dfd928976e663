#pragma once
// The reports' logic: print settings and report font over the entry aids and the core.
#include "core/core_state.h"
#include "entry_aids/entry_aids_state.h"
#include "reports/reports_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState =
    PartsState<platform::StoredTypeRegistry,
               core::CoreState,
               entry_aids::EntryAidsState,
               reports::ReportsState>;
}  // namespace testing_support
