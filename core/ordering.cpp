#include "core/ordering.h"

#include <algorithm>

#include "core/card_record.h"
#include "platform/letter_case.h"

namespace core {

namespace {
unsigned char Fold(unsigned char c, bool caseSensitive) {
    return caseSensitive ? c : static_cast<unsigned char>(platform::FoldedLetter(static_cast<char>(c)));
}
}  // namespace

int CompareTexts(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.empty()) return b.empty() ? 0 : -1;
    if (b.empty()) return 1;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca == cb) {
            // A zero byte ends the comparison.
            if (ca == 0) return 0;
            continue;
        }
        ca = Fold(ca, caseSensitive);
        cb = Fold(cb, caseSensitive);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // The end of the shorter text counts as a zero byte: equal to a zero byte of the
    // longer one, lower than anything else.
    const bool aShorter = a.size() < b.size();
    if ((aShorter ? b[common] : a[common]) == '\0') return 0;
    return aShorter ? -1 : 1;
}

uint64_t KeyPrefix(std::string_view text, bool caseSensitive) {
    uint64_t prefix = 0;
    std::size_t i = 0;
    for (; i < KeyPrefixLength && i < text.size() && text[i] != '\0'; ++i) {
        prefix = (prefix << 8) | Fold(static_cast<unsigned char>(text[i]), caseSensitive);
    }
    return i == 0 ? 0 : prefix << (8 * (KeyPrefixLength - i));
}

int CompareRecords(const CardRecord& a, const CardRecord& b, const OrderingRule& rule) {
    int r = CompareTexts(a.Field(rule.KeyStart), b.Field(rule.KeyStart), rule.CaseSensitive);
    return r != 0 ? r : CompareAfterFirstKey(a, b, rule);
}

int CompareAfterFirstKey(const CardRecord& a, const CardRecord& b, const OrderingRule& rule) {
    // An int, so that a range ending at field 255 still ends.
    for (int i = rule.KeyStart + 1; i <= rule.KeyEnd; ++i) {
        int r = CompareTexts(a.Field(i), b.Field(i), rule.CaseSensitive);
        if (r != 0) return r;
    }
    if (!rule.SerialTieBreak) return 0;
    if (a.SerialNumber == b.SerialNumber) return 0;
    return a.SerialNumber < b.SerialNumber ? -1 : 1;
}

}  // namespace core
