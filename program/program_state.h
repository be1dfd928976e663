#pragma once
// The program-wide state in one object: the stored object types (platform), the
// book password, the options, the print field set and the security settings (core),
// the colour scheme, the pick lists, the search state and the hidden records, the
// print settings and the report font. Each module's
// accessors (core::BookPassword(), core::CurrentOptions(), entry_aids::PickLists(), ...)
// answer the parts of the ProgramState that lives, the innermost when one is nested:
// the window program and the command line own one each, and every test gets a fresh
// one (tests/support/suite_state.h).
#include "appearance/appearance_state.h"
#include "core/core_state.h"
#include "entry_aids/entry_aids_state.h"
#include "finding/finding_state.h"
#include "platform/state_binding.h"
#include "platform/stream.h"
#include "reports/reports_state.h"

namespace program {

class ProgramState {
public:
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

private:
    // Each part is bound right after it is made and unbound right before it goes.
    platform::StoredTypeRegistry storedTypes_;
    platform::PartBinding<platform::StoredTypeRegistry> storedTypesBinding_{storedTypes_};
    core::CoreState core_;
    platform::PartBinding<core::CoreState> coreBinding_{core_};
    appearance::AppearanceState appearance_;
    platform::PartBinding<appearance::AppearanceState> appearanceBinding_{appearance_};
    entry_aids::EntryAidsState entryAids_;
    platform::PartBinding<entry_aids::EntryAidsState> entryAidsBinding_{entryAids_};
    finding::FindingState finding_;
    platform::PartBinding<finding::FindingState> findingBinding_{finding_};
    reports::ReportsState reports_;
    platform::PartBinding<reports::ReportsState> reportsBinding_{reports_};
};

}  // namespace program
