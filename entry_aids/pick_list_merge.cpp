/*
 * Feeds the type and category of each record to LearnPickListValue, which drops empty texts and
 * values the list already has.
 */
#include "core/card_file.h"
#include "entry_aids/pick_list.h"

namespace entry_aids {

void MergePickListsFromBook(const core::CardFile& book) {
    for (int index = 0; index < book.Records.Count(); ++index) {
        const core::CardRecord& record = book.Records.At(index);
        for (int number = 1; number <= PickListCount; ++number) {
            LearnPickListValue(number, record.Field(PickListNumber(number).fieldIndex));
        }
    }
}

}  // namespace entry_aids
