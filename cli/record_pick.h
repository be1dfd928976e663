#pragma once
// The record an operand names: a plain number is a record number; any other text, or
// "=TEXT" for a Locked Destination that is itself a number, is matched against the
// Locked Destination: an exact match (letter case aside, as search compares) first,
// else the one record that holds the text.
#include <optional>
#include <string>

#include "cli/command_set.h"

namespace cli {

// The index of the record `operand` names; none, with `status` set and the reason
// told (every candidate listed with its number when several fit), when it names none.
std::optional<int> PickRecord(Context& context, const core::CardFile& book, const std::string& operand, int& status);

// The number a plain-number operand gives, 0 when it names no record of any book;
// none when the operand is no plain number.
std::optional<int> OperandNumber(const std::string& operand);
// Tells that the book of `count` records has no record `operand`; answers the status.
int NoRecordNumbered(Context& context, const std::string& operand, int count);

// Opens the book and picks the record; none, with `status` set, when either fails.
std::optional<int> OpenAtRecord(Context& context, BookSession& session, const std::string& operand, bool forChange,
                                int& status);

// The picked record, to be read: through the const book, as reading a record is no
// change (one would take the book's digests for a save that never comes).
const core::CardRecord& RecordToRead(BookSession& session, int index);

// How a message names the record at `index`: "record 3 (Mail)".
std::string RecordLabel(int index, const core::CardRecord& record);

}  // namespace cli
