#pragma once
// The core's part of the program-wide state: what Ordering(), BookPassword(),
// CurrentOptions() and the print field set answer (see platform/state_binding.h).
#include "core/book_options.h"
#include "core/book_password.h"
#include "core/ordering.h"
#include "core/print_field_set.h"
#include "platform/state_binding.h"

namespace core {

struct CoreState {
    OrderingState ordering;
    BookPasswordState bookPassword;
    BookOptions options;
    FieldSet printFields{1};
};

}  // namespace core
