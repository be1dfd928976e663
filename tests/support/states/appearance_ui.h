#pragma once
// The appearance's windows: the colour scheme's part and the appearance dialogs.
#include "appearance/appearance_state.h"
#include "platform/stream.h"
#include "tests/support/suite_state.h"
#include "tests/support/suite_windows.h"

namespace testing_support {
class SuiteState {
private:
    PartsState<platform::StoredTypeRegistry, appearance::AppearanceState> parts_;
    SuiteWindowServices windows_{"appearance_dialogs.rc"};
};
}  // namespace testing_support
