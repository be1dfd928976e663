#pragma once
// The entry aids' part of the program-wide state: what PickLists() answers (see
// platform/state_binding.h).
#include "entry_aids/pick_list.h"
#include "platform/state_binding.h"

namespace entry_aids {

struct EntryAidsState {
    std::array<PickList, PickListCount> pickLists = {
        PickList{2, "LIST1.cmb", {}, {}, core::SideFileKind::PickList1, {}, false},
        PickList{3, "LIST2.cmb", {}, {}, core::SideFileKind::PickList2, {}, false},
    };
};

}  // namespace entry_aids
