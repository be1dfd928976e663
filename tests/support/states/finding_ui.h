#pragma once
// The finding's windows: search and hidden records over the entry aids and the core,
// the entry aids' control classes (the detail pages searched are made of them), and
// the dialogs of sorting, filters and search.
#include "core/core_state.h"
#include "entry_aids/entry_aids_state.h"
#include "entry_aids/ui/entry_aid_controls.h"
#include "finding/finding_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"
#include "tests/support/suite_windows.h"

namespace testing_support {
class SuiteState {
private:
    PartsState<platform::StoredTypeRegistry,
               core::CoreState,
               entry_aids::EntryAidsState,
               finding::FindingState>
        parts_;
    SuiteWindowServices windows_{{"finding_dialogs.rc", "search_dialogs.rc"},
                                 entry_aids::RegisterEntryAidControls};
};
}  // namespace testing_support
