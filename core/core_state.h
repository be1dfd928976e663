#pragma once
// The core's part of the program-wide state: what Ordering(), BookPassword(),
// CurrentOptions(), the print field set and the security settings answer (see
// platform/state_binding.h).
#include "core/book_options.h"
#include "core/book_password.h"
#include "core/ordering.h"
#include "core/print_field_set.h"
#include "core/security_settings.h"
#include "platform/state_binding.h"

namespace core {

struct CoreState {
    OrderingState ordering;
    BookPasswordState bookPassword;
    BookOptions options;
    FieldSet printFields{1};
    SecuritySettings security;
};

}  // namespace core
