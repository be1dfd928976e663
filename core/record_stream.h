#pragma once
// The records of a book file read one at a time, for commands that only look at them:
// a full book held as records takes several times the file's size.
#include <functional>
#include <string>

#include "core/card_record.h"

namespace core {

// Hands the records of the book file at `path` to `each` in the file's order, which is
// the order Load keeps, with the numbers the book gives them (from 1). The record is
// reused: it holds its texts only until the next call. Only a file in the layout Save
// writes without a password is read so; the file is read in bounded pieces, with the
// checks Load makes. False for any other file, a damaged one, or one that cannot be
// read: `each` may have had some records, and what Load reads is what counts.
bool ForEachRecord(const std::string& path, const std::function<void(int, const CardRecord&)>& each);

}  // namespace core
