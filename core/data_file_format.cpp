#include "core/data_file_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/book_password.h"
#include "platform/stream.h"

namespace core {

static_assert(PasswordTable.size() == MaxPasswordCharacters);

void RegisterCoreStoredTypes() {
    platform::RegisterStoredType(CardRecordType, "CardRecord");
    platform::RegisterStoredType(CardCollectionType, "CardCollection");
    platform::RegisterStoredType(FieldListType, "CardRecord fields");
}

namespace {
constexpr std::size_t Period = ScrambleTable.size();
// The table repeated over a run of whole periods and sixteen entries beyond: the
// entries that meet the characters from position p on (p taken modulo the run) start
// at entry p of the run, whichever entry the text starts from.
constexpr std::size_t Run = 48 * Period;
constexpr std::array<uint8_t, Run + Period + 16> Repeated = [] {
    std::array<uint8_t, Run + Period + 16> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = ScrambleTable[i % Period];
    return table;
}();
static_assert(Run % 16 == 0);

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Signed16 = int8_t __attribute__((vector_size(16)));

Bytes16 Load16(const void* at) {
    Bytes16 bytes;
    std::memcpy(&bytes, at, 16);
    return bytes;
}

uint64_t Load8(const void* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

// Sixteen characters at once: each becomes c XOR t unless it equals t.
Bytes16 Scrambled16(Bytes16 c, Bytes16 t) {
    const auto same = reinterpret_cast<Bytes16>(c == t);
    return c ^ (t & ~same);
}

// Eight at once, in a word: c XOR t is the new byte wherever it is not zero; where it
// is, c equals t and stays.
uint64_t Scrambled8(uint64_t c, uint64_t t) {
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7F, High = 0x8080808080808080;
    const uint64_t x = c ^ t;
    const uint64_t nonZero = ((((x & Low7) + Low7) | x) & High) >> 7;  // 1 in each byte of x not zero
    return x | (t & ~(nonZero * 0xFF));
}

// Bytes 1 to 127 are those above zero taken as signed: true in each other one.
Bytes16 Outside16(Bytes16 bytes) { return reinterpret_cast<Bytes16>(reinterpret_cast<Signed16>(bytes) <= 0); }

// For a word, b - 1 and b both stay below 128 only for such a byte, and no lower
// byte borrows while all are: the top bit of some byte is set when one is outside.
uint64_t Outside8(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101, High = 0x8080808080808080;
    return ((word - Ones) | word) & High;
}

bool NoneOutside(Bytes16 outside) {
    uint64_t halves[2];
    std::memcpy(halves, &outside, 16);
    return (halves[0] | halves[1]) == 0;
}

bool IsPlainByte(uint8_t byte) { return static_cast<uint8_t>(byte - 1) < 0x7F; }
}  // namespace

bool IsPlainAscii(const char* text, std::size_t size) {
    // Sixteen at a time, the last sixteen overlapping the ones before.
    if (size >= 16) {
        Bytes16 outside = Outside16(Load16(text + size - 16));
        for (std::size_t i = 0; i + 16 < size; i += 16) outside |= Outside16(Load16(text + i));
        return NoneOutside(outside);
    }
    if (size >= 8) return (Outside8(Load8(text)) | Outside8(Load8(text + size - 8))) == 0;
    bool plain = true;
    for (std::size_t i = 0; i < size; ++i) plain &= IsPlainByte(static_cast<uint8_t>(text[i]));
    return plain;
}

bool Scrambler::apply(char* text, std::size_t size) {
    auto* bytes = reinterpret_cast<uint8_t*>(text);
    bool plain = true;
    if (size > std::numeric_limits<uint32_t>::max() - ScrambleCounter) {
        // The counter wraps within this text; so does its place in the table.
        for (std::size_t i = 0; i < size; ++i) {
            const uint8_t t = ScrambleTable[ScrambleCounter % Period];
            if (bytes[i] != t) bytes[i] = static_cast<uint8_t>(bytes[i] ^ t);
            plain &= IsPlainByte(bytes[i]);
            ++ScrambleCounter;
        }
        return plain;
    }
    const uint8_t* table = Repeated.data() + ScrambleCounter % Period;
    ScrambleCounter += static_cast<uint32_t>(size);
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] != table[i]) bytes[i] = static_cast<uint8_t>(bytes[i] ^ table[i]);
            plain &= IsPlainByte(bytes[i]);
        }
        return plain;
    }
    // The last piece, taken before the pieces ahead of it change the characters they
    // share, is written last; the new bytes are checked as they are made.
    if (size < 16) {
        const uint64_t tail = Scrambled8(Load8(bytes + size - 8), Load8(table + size - 8));
        const uint64_t head = Scrambled8(Load8(bytes), Load8(table));
        std::memcpy(bytes, &head, 8);
        std::memcpy(bytes + size - 8, &tail, 8);
        return (Outside8(head) | Outside8(tail)) == 0;
    }
    const std::size_t last = size - 16;
    const Bytes16 tail = Scrambled16(Load16(bytes + last), Load16(table + last % Run));
    Bytes16 outside = Outside16(tail);
    for (std::size_t i = 0, entry = 0; i < last; i += 16, entry = entry + 16 == Run ? 0 : entry + 16) {
        const Bytes16 piece = Scrambled16(Load16(bytes + i), Load16(table + entry));
        outside |= Outside16(piece);
        std::memcpy(bytes + i, &piece, 16);
    }
    std::memcpy(bytes + last, &tail, 16);
    return NoneOutside(outside);
}

}  // namespace core
