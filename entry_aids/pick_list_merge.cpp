#include <string_view>
#include <unordered_set>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"

namespace entry_aids {

BookPickValues PickValuesOfBook(const core::CardFile& book) {
    // A full book repeats a few values thousands of times: each is taken once.
    BookPickValues values;
    std::unordered_set<std::string_view> seen[PickListCount];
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
