#pragma once
// The order of a book: its key range and compare rule, held by the book's records
// (CardCollection) and handed to whatever orders records like them.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace core {

struct CardRecord;

struct OrderingRule {
    uint8_t KeyStart = 0;
    uint8_t KeyEnd = 0;
    bool CaseSensitive = false;
    bool SerialTieBreak = false;
};

// -1, 0 or +1. An empty text sorts before any other; unless caseSensitive, a..z are
// compared as A..Z and no other byte is changed.
int CompareTexts(std::string_view a, std::string_view b, bool caseSensitive);

// -1 when a comes first. Compares fields KeyStart..KeyEnd (at least KeyStart), then
// the serial numbers when SerialTieBreak is on. A field a record lacks compares as
// an absent text, which keeps the order total for records read with fewer fields.
int CompareRecords(const CardRecord& a, const CardRecord& b, const OrderingRule& rule);
// CompareRecords once the first key fields are known to be equal.
int CompareAfterFirstKey(const CardRecord& a, const CardRecord& b, const OrderingRule& rule);

// The first KeyPrefixLength bytes of a text as CompareTexts sees them (folded, ended
// by its end or a zero byte, zeros after), as one number: two non-empty texts whose
// prefixes differ compare as their prefixes do; equal prefixes of texts no longer than
// KeyPrefixLength mean equal texts.
inline constexpr std::size_t KeyPrefixLength = 8;
uint64_t KeyPrefix(std::string_view text, bool caseSensitive);

}  // namespace core
