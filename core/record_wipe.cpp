#include "core/record_wipe.h"

#include <sodium.h>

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

}  // namespace core
