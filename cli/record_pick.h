#pragma once
// The record an operand names.
#include <optional>
#include <string>

#include "cli/command_set.h"

namespace cli {

// Opens the book and answers the index of the record `operand` names (a number from 1).
// None, with `status` set and the reason told, when the book cannot be opened or the
// operand names no record.
std::optional<int> OpenAtRecord(Context& context, BookSession& session, const std::string& operand, bool forChange,
                                int& status);

}  // namespace cli
