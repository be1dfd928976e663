#pragma once
// The entry aids' windows: the pick lists and the core's part, the entry aids' control
// classes, and the dialogs of the lists, the generator and the calendar.
#include "core/core_state.h"
#include "entry_aids/entry_aids_state.h"
#include "entry_aids/ui/entry_aid_controls.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"
#include "tests/support/suite_windows.h"

namespace testing_support {
class SuiteState {
private:
    PartsState<platform::StoredTypeRegistry,
               core::CoreState,
               entry_aids::EntryAidsState>
        parts_;
    SuiteWindowServices windows_{{"lists_dialogs.rc", "generator_dialogs.rc", "calendar_dialogs.rc"},
                                 entry_aids::RegisterEntryAidControls};
};
}  // namespace testing_support
