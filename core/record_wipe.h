#pragma once
// Record texts wiped before their memory goes: a freed heap block keeps its bytes, and a
// locked program must hold none of the book.
#include <string>

#include "core/card_collection.h"

namespace core {

// Zeroes the text's whole buffer (its capacity, the short-text buffer inside the
// object included) and empties it.
void WipeText(std::string& text);
// Wipes every field of every record, then frees the records.
void WipeRecords(CardCollection& records);

}  // namespace core
