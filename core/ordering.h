#pragma once
// The order of every book: the program-wide key range and the compare rule.
#include <cstdint>
#include <string_view>

namespace core {

struct CardRecord;

struct OrderingState {
    uint8_t KeyStart = 0;
    uint8_t KeyEnd = 0;
    bool CaseSensitive = false;
    bool SerialTieBreak = false;
    int32_t NextSerial = 0;  // never reset while the program runs
};

// The one ordering state of the program.
OrderingState& Ordering();

// -1, 0 or +1. An empty text sorts before any other; unless CaseSensitive, a..z are
// compared as A..Z and no other byte is changed.
int CompareTexts(std::string_view a, std::string_view b);

// -1 when a comes first. Compares fields KeyStart..KeyEnd (at least KeyStart), then
// the serial numbers when SerialTieBreak is on. A field a record lacks compares as
// an absent text, which keeps the order total for records read with fewer fields.
int CompareRecords(const CardRecord& a, const CardRecord& b);

}  // namespace core
