#pragma once
// Whether ten field texts from outside the windows (a CSV file, the command line) can
// become a record as they are: nothing is ever cut to make them fit.
#include <array>
#include <string>
#include <string_view>

#include "core/card_record.h"

namespace exchange {

using RecordFields = std::array<std::string, core::CardFieldCount>;

// The message the detail pages give for a record without a Locked Destination.
inline constexpr const char* EmptyDestinationMessage = "The Locked Destination field cannot be empty!";

// True for a Date in its stored form "YY/MM/DD".
bool IsStoredDate(std::string_view text);

// A Notes text with every line break ("\r\n", a lone "\n" or a lone "\r") made "\r\n",
// the book's own line break.
std::string NotesWithBookLineBreaks(std::string_view notes);

// Why the texts cannot come in, or empty when they can: a Date that is not a stored
// date "YY/MM/DD", an empty Locked Destination, a text longer than its field takes, a
// control character (outside the Notes any, in the Notes any but a line break or tab).
std::string RecordProblem(const RecordFields& fields);

}  // namespace exchange
