#include "entry_aids/pick_list.h"

#include <limits>

#include "entry_aids/entry_aids_state.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace entry_aids {

namespace {
// A failure anywhere leaves the old file as it was; nobody is told.
void WritePickItems(const PickItems& items, const char* fileName) {
    if (items.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) return;
    auto count = static_cast<int16_t>(items.size());
    platform::OutStream out;
    if (!out.create(fileName)) return;
    out.writeCollectionHeader({count, count, 1});
    for (const std::string& item : items) out.writeText16(item);
    out.writeU8(0);
    out.commit();
}
}  // namespace

std::array<PickList, PickListCount>& PickLists() { return platform::BoundPart<EntryAidsState>().pickLists; }

PickList& PickListNumber(int number) { return PickLists()[static_cast<std::size_t>(number - 1)]; }

PickItems ReadPickItems(platform::InStream& in) {
    PickItems items;
    platform::CollectionHeader header;
    if (!in.readCollectionHeader(header, std::numeric_limits<int16_t>::max())) return items;
    for (int i = 0; i < header.count; ++i) {
        std::string text;
        if (!in.readText16(text)) break;
        if (!text.empty()) items.insert(platform::StoredTextToUtf8(text));
    }
    return items;
}

void LoadPickLists() {
    for (PickList& list : PickLists()) {
        platform::InStream in;
        list.allItems = in.open(list.fileName) ? ReadPickItems(in) : PickItems{};
        list.allItems.insert(UnknownPickItem);
        list.selectedItems = list.allItems;
    }
}

void SavePickLists() {
    for (const PickList& list : PickLists()) WritePickItems(list.allItems, list.fileName);
}

bool LearnPickListValue(int listNumber, const std::string& text) {
    if (text.empty() || listNumber < 1 || listNumber > PickListCount) return false;
    PickList& list = PickListNumber(listNumber);
    if (!list.allItems.insert(text).second) return false;
    list.selectedItems.insert(text);
    return true;
}

}  // namespace entry_aids
