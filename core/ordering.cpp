#include "core/ordering.h"

#include "core/card_record.h"

namespace core {

OrderingState& Ordering() {
    static OrderingState state;
    return state;
}

namespace {
unsigned char Fold(unsigned char c, bool caseSensitive) {
    if (!caseSensitive && c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    return c;
}
}  // namespace

int CompareTexts(std::string_view a, std::string_view b) {
    if (a.empty()) return b.empty() ? 0 : -1;
    if (b.empty()) return 1;
    const bool caseSensitive = Ordering().CaseSensitive;
    // The end of a text counts as a zero byte, and a zero byte ends the comparison.
    for (std::size_t i = 0;; ++i) {
        unsigned char ca = i < a.size() ? Fold(static_cast<unsigned char>(a[i]), caseSensitive) : 0;
        unsigned char cb = i < b.size() ? Fold(static_cast<unsigned char>(b[i]), caseSensitive) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int CompareRecords(const CardRecord& a, const CardRecord& b) {
    const OrderingState& ordering = Ordering();
    // An int, so that a range ending at field 255 still ends.
    int i = ordering.KeyStart;
    do {
        int r = CompareTexts(a.Field(i), b.Field(i));
        if (r != 0) return r;
        ++i;
    } while (i <= ordering.KeyEnd);
    if (!ordering.SerialTieBreak) return 0;
    if (a.SerialNumber == b.SerialNumber) return 0;
    return a.SerialNumber < b.SerialNumber ? -1 : 1;
}

}  // namespace core
