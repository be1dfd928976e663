#pragma once
// The reports' windows: print settings and report font over the entry aids and the
// core, and the dialogs of printing and of the report templates.
#include "core/core_state.h"
#include "entry_aids/entry_aids_state.h"
#include "platform/stream.h"
#include "reports/reports_state.h"
#include "tests/support/suite_state.h"
#include "tests/support/suite_windows.h"

namespace testing_support {
class SuiteState {
private:
    PartsState<platform::StoredTypeRegistry,
               core::CoreState,
               entry_aids::EntryAidsState,
               reports::ReportsState>
        parts_;
    SuiteWindowServices windows_{"report_dialogs.rc", "appearance_dialogs.rc"};
};
}  // namespace testing_support
