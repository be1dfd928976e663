#pragma once
// The core's part of the program-wide state: what BookPassword(), CurrentOptions(),
// the print field set and the security settings answer (see
// platform/state_binding.h). The order of a book is the book's own (CardFile::Rule).
#include "core/book_options.h"
#include "core/book_password.h"
#include "core/print_field_set.h"
#include "core/security_settings.h"
#include "platform/state_binding.h"

namespace core {

struct CoreState {
    BookPasswordState bookPassword;
    BookOptions options;
    FieldSet printFields{1};
    SecuritySettings security;
};

}  // namespace core
