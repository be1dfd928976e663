/*
 * Overwrites text and byte buffers with zeros before they are emptied, freed or replaced by larger
 * ones.
 */
#include "core/record_wipe.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace core {

void WipeText(std::string& text) {
    sodium_memzero(text.data(), text.capacity());
    text.clear();
}

void WipeRecords(CardCollection& records) {
    for (int i = 0; i < records.Count(); ++i) {
        for (std::string& field : records.At(i).Fields) WipeText(field);
    }
    records.FreeAll();
}

void GrowWiping(std::vector<char>& block, std::size_t used, std::size_t size) {
    // At least doubles: a 100-byte block asked for 101 bytes becomes 200, so repeated growth
    // copies less.
    std::vector<char> larger(std::max(size, 2 * block.size()));
    std::memcpy(larger.data(), block.data(), used);
    sodium_memzero(block.data(), block.size());
    block.swap(larger);
}

}  // namespace core
