#pragma once
// The finding part of the program-wide state: what CurrentSearch() and the hidden
// records answer (see platform/state_binding.h).
#include <memory>

#include "core/card_collection.h"
#include "finding/search.h"
#include "platform/state_binding.h"

namespace finding {

struct FindingState {
    SearchState search;
    std::unique_ptr<core::CardCollection> hidden;  // while a filter is in force
};

}  // namespace finding
