#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"

namespace entry_aids {

namespace {

// FNV-1a: the values are a few short words, for which the library's hash costs more
// than the lookup it serves.
struct ShortTextHash {
    std::size_t operator()(std::string_view text) const {
        uint64_t hash = 14695981039346656037ULL;
        for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace

BookPickValues PickValuesOfBook(const core::CardFile& book) {
    // A full book repeats a few values thousands of times: each is taken once.
    BookPickValues values;
    std::unordered_set<std::string_view, ShortTextHash> seen[PickListCount];
    int fields[PickListCount];
    for (int number = 1; number <= PickListCount; ++number) fields[number - 1] = PickListNumber(number).fieldIndex;
    for (int index = 0; index < book.Records.Count(); ++index) {
        const core::CardRecord& record = book.Records.At(index);
        for (int list = 0; list < PickListCount; ++list) {
            const std::string& value = record.Field(fields[list]);
            if (value.empty() || !seen[list].insert(value).second) continue;
            values[list].push_back(value);
        }
    }
    return values;
}

void LearnPickListValues(const BookPickValues& values) {
    for (int number = 1; number <= PickListCount; ++number) {
        for (std::string_view value : values[number - 1]) LearnPickListValue(number, std::string(value));
    }
}

void MergePickListsFromBook(const core::CardFile& book) { LearnPickListValues(PickValuesOfBook(book)); }

}  // namespace entry_aids
