#pragma once
// Record texts wiped before their memory goes: a freed heap block keeps its bytes, and a
// locked program must hold none of the book.
#include <cstddef>
#include <string>
#include <vector>

#include "core/card_collection.h"

namespace core {

// Zeroes the text's whole buffer (its capacity, the short-text buffer inside the
// object included) and empties it.
void WipeText(std::string& text);
// Wipes every field of every record, then frees the records.
void WipeRecords(CardCollection& records);
// Gives `block` room for at least `size` bytes, keeping its first `used`; the old
// buffer is wiped before it is freed.
void GrowWiping(std::vector<char>& block, std::size_t used, std::size_t size);

}  // namespace core
