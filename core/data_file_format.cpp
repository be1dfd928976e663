#include "core/data_file_format.h"

#include <algorithm>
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
// A run of whole periods of the table, which one text (or a piece of a long one) meets
// from any entry on: the loop over it needs no index arithmetic.
constexpr std::size_t Run = 40 * Period;
constexpr std::array<uint8_t, Run + Period> Repeated = [] {
    std::array<uint8_t, Run + Period> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = ScrambleTable[i % Period];
    return table;
}();
}  // namespace

void Scrambler::Apply(char* text, std::size_t size) {
    if (size > std::numeric_limits<uint32_t>::max() - ScrambleCounter) {
        // The counter wraps within this text; so does its place in the table.
        for (std::size_t i = 0; i < size; ++i) {
            auto c = static_cast<uint8_t>(text[i]);
            uint8_t t = ScrambleTable[ScrambleCounter % Period];
            if (c != t) text[i] = static_cast<char>(c ^ t);
            ++ScrambleCounter;
        }
        return;
    }
    const uint8_t* table = Repeated.data() + ScrambleCounter % Period;
    for (std::size_t done = 0; done < size; done += Run) {
        const std::size_t n = std::min(Run, size - done);
        auto* piece = reinterpret_cast<uint8_t*>(text + done);
        for (std::size_t i = 0; i < n; ++i) {
            const uint8_t c = piece[i];
            piece[i] = c == table[i] ? c : static_cast<uint8_t>(c ^ table[i]);
        }
    }
    ScrambleCounter += static_cast<uint32_t>(size);
}

}  // namespace core
