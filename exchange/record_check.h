#pragma once
// Whether ten field texts from outside the windows (a CSV file, the command line) can
// become a record as they are: nothing is ever cut to make them fit.
#include <array>
#include <string>

#include "core/card_record.h"

namespace exchange {

using RecordFields = std::array<std::string, core::CardFieldCount>;

// Why the texts cannot come in, or empty when they can: a Date that is not a stored
// date "YY/MM/DD", a text longer than its field takes, a line break outside the Notes.
std::string RecordProblem(const RecordFields& fields);

}  // namespace exchange
