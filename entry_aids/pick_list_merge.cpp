#include <string_view>
#include <unordered_set>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"

namespace entry_aids {

void MergePickListsFromBook(const core::CardFile& book) {
    // A full book repeats a few values thousands of times: each is learnt once.
    std::unordered_set<std::string_view> seen[PickListCount];
    for (int index = 0; index < book.Records.Count(); ++index) {
        const core::CardRecord& record = book.Records.At(index);
        for (int number = 1; number <= PickListCount; ++number) {
            const std::string& value = record.Field(PickListNumber(number).fieldIndex);
            if (value.empty() || !seen[number - 1].insert(value).second) continue;
            LearnPickListValue(number, value);
        }
    }
}

}  // namespace entry_aids
