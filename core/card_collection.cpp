#include "core/card_collection.h"

#include <algorithm>

#include "core/ordering.h"

namespace core {

CardCollection::CardCollection(int room, int growth)
    : growth_(static_cast<int16_t>(std::clamp(growth, 0, 0x7FFF))) {
    items_.reserve(static_cast<std::size_t>(std::clamp(room, 0, MaxCount)));
}

int CardCollection::OrderedPlace(const CardRecord& record) const {
    auto place = std::partition_point(items_.begin(), items_.end(), [&](const auto& existing) {
        return CompareRecords(*existing, record) < 0;
    });
    return static_cast<int>(place - items_.begin());
}

bool CardCollection::Insert(std::unique_ptr<CardRecord>& record) {
    return InsertAt(OrderedPlace(*record), record);
}

bool CardCollection::InsertAt(int index, std::unique_ptr<CardRecord>& record) {
    if (Full()) return false;
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, std::move(record));
    return true;
}

std::unique_ptr<CardRecord> CardCollection::Remove(int index) {
    auto it = items_.begin() + index;
    std::unique_ptr<CardRecord> record = std::move(*it);
    items_.erase(it);
    return record;
}

int CardCollection::IndexOf(const CardRecord* record) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == record) return static_cast<int>(i);
    }
    return -1;
}

void CardCollection::SortAsReinserted() {
    // Each insertion goes before the equal records already placed, so a stable sort
    // of the reversed sequence gives the same order in n log n.
    std::reverse(items_.begin(), items_.end());
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        return CompareRecords(*a, *b) < 0;
    });
}

}  // namespace core
