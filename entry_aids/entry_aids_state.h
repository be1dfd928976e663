#pragma once
// The entry aids' part of the program-wide state: what PickLists() answers (see
// platform/state_binding.h).
#include "entry_aids/pick_list.h"
#include "platform/state_binding.h"

namespace entry_aids {

struct EntryAidsState {
    std::array<PickList, PickListCount> pickLists = {
        PickList{2, "LIST1.cmb", {}, {}},
        PickList{3, "LIST2.cmb", {}, {}},
    };
};

}  // namespace entry_aids
