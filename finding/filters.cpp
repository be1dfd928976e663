#include "finding/filters.h"

#include <memory>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/record_wipe.h"
#include "entry_aids/pick_list.h"
#include "finding/finding_state.h"
#include "platform/message_box.h"

namespace finding {

namespace {

std::unique_ptr<core::CardCollection>& Hidden() { return platform::BoundPart<FindingState>().hidden; }

void ReportRecordsKeptHidden(int count, const platform::MessageSink& tell) {
    platform::Tell(tell, {"The book is full: " + std::to_string(count) +
                              " hidden records could not be returned to it.\rThey stay hidden "
                              "until there is room for them.",
                          "ERROR", platform::MessageIcon::Exclamation});
}

}  // namespace

core::CardCollection* HiddenRecords() { return Hidden().get(); }

bool HasHiddenRecords() { return Hidden() != nullptr; }

bool RecordPassesFilters(const core::CardRecord& record) {
    static const std::string unknown = UnknownFilterText;
    for (int number = 1; number <= entry_aids::PickListCount; ++number) {
        const entry_aids::PickList& list = entry_aids::PickListNumber(number);
        const std::string& text = record.Field(list.fieldIndex);
        if (list.selectedItems.count(text.empty() ? unknown : text) == 0) return false;
    }
    return true;
}

void RestoreHiddenRecords(core::CardFile& book, const platform::MessageSink& tell) {
    std::unique_ptr<core::CardCollection>& hidden = Hidden();
    if (!hidden) return;
    std::vector<std::unique_ptr<core::CardRecord>> waiting = hidden->TakeAll();
    const std::size_t returned = book.InsertAll(waiting);
    if (returned == waiting.size()) {
        hidden.reset();
        return;
    }
    // Only records added while the filter was in force can have filled the book; the
    // rest keep their order and wait for room rather than being lost.
    for (std::size_t i = returned; i < waiting.size(); ++i) hidden->InsertAt(hidden->Count(), waiting[i]);
    ReportRecordsKeptHidden(hidden->Count(), tell);
}

void DropHiddenRecords() {
    std::unique_ptr<core::CardCollection>& hidden = Hidden();
    if (hidden) core::WipeRecords(*hidden);
    hidden.reset();
}

void ApplyFilters(core::CardFile& book, const platform::MessageSink& tell) {
    RestoreHiddenRecords(book, tell);
    std::unique_ptr<core::CardCollection>& hidden = Hidden();
    // Records still waiting for room in the book stay in the collection, which orders
    // like the book.
    if (!hidden) hidden = std::make_unique<core::CardCollection>(1, 1, book.Rule());
    hidden->SetRule(book.Rule());
    // Once the hidden collection is full, the remaining records stay in the book.
    hidden->InsertEach(book.Records.TakeOut([](const core::CardRecord& record) { return !RecordPassesFilters(record); },
                                            core::CardCollection::MaxCount - hidden->Count()));
}

}  // namespace finding
