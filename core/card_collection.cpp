#include "core/card_collection.h"

#include <algorithm>

namespace core {

CardCollection::CardCollection(int room, int growth, const OrderingRule& rule)
    : growth_(static_cast<int16_t>(std::clamp(growth, 0, 0x7FFF))), rule_(rule) {
    items_.reserve(static_cast<std::size_t>(std::clamp(room, 0, MaxCount)));
}

CardCollection::CardCollection(CardCollection&& other) : growth_(other.growth_), rule_(other.rule_) {
    other.Changing();
    items_ = std::move(other.items_);
    other.items_.clear();
}

CardCollection& CardCollection::operator=(CardCollection&& other) {
    if (this == &other) return *this;
    Changing();
    other.Changing();
    items_ = std::move(other.items_);
    other.items_.clear();
    growth_ = other.growth_;
    rule_ = other.rule_;
    return *this;
}

void CardCollection::CallBeforeChange() {
    // Forgotten first: what it does may read the records, never change them.
    const std::function<void()> taking = std::move(beforeChange_);
    beforeChange_ = nullptr;
    taking();
}

int CardCollection::OrderedPlace(const CardRecord& record) const {
    auto place = std::partition_point(items_.begin(), items_.end(), [&](const auto& existing) {
        return CompareRecords(*existing, record, rule_) < 0;
    });
    return static_cast<int>(place - items_.begin());
}

bool CardCollection::Insert(std::unique_ptr<CardRecord>& record) {
    return InsertAt(OrderedPlace(*record), record);
}

bool CardCollection::InsertAt(int index, std::unique_ptr<CardRecord>& record) {
    if (Full()) return false;
    Changing();
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, std::move(record));
    return true;
}

std::unique_ptr<CardRecord> CardCollection::Remove(int index) {
    Changing();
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

namespace {

// What a sort compares of one record, gathered once: most comparisons then read two
// of these and never follow a record to its texts.
struct SortEntry {
    uint64_t prefix;         // KeyPrefix of the first key field
    std::string_view first;  // the first key field
    const CardRecord* record;
    int32_t serial;
    uint32_t place;          // index before the sort
};

// CompareTexts of the first key fields.
int CompareFirstKeys(const SortEntry& a, const SortEntry& b, bool caseSensitive) {
    if (a.first.empty() || b.first.empty()) return CompareTexts(a.first, b.first, caseSensitive);
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    if (a.first.size() <= KeyPrefixLength && b.first.size() <= KeyPrefixLength) return 0;
    return CompareTexts(a.first, b.first, caseSensitive);
}

}  // namespace

void CardCollection::SortAsReinserted() {
    Changing();
    // Each insertion goes before the equal records already placed: equal records end
    // up in reverse order, which the later place coming first reproduces.
    const int keyStart = rule_.KeyStart;
    const bool caseSensitive = rule_.CaseSensitive;
    // With a one-field key (the usual case) the serial numbers, held in the entries,
    // decide what the first field leaves equal.
    const bool oneField = rule_.KeyEnd <= rule_.KeyStart;
    const bool bySerial = rule_.SerialTieBreak;
    std::vector<SortEntry> entries;
    entries.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const CardRecord& record = *items_[i];
        const std::string& first = record.Field(keyStart);
        entries.push_back(
            {KeyPrefix(first, caseSensitive), first, &record, record.SerialNumber, static_cast<uint32_t>(i)});
    }
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        int r = CompareFirstKeys(a, b, caseSensitive);
        if (r == 0) {
            if (!oneField) r = CompareAfterFirstKey(*a.record, *b.record, rule_);
            else if (bySerial && a.serial != b.serial) r = a.serial < b.serial ? -1 : 1;
        }
        return r != 0 ? r < 0 : a.place > b.place;
    });
    std::vector<std::unique_ptr<CardRecord>> sorted;
    sorted.reserve(items_.capacity());
    for (const SortEntry& entry : entries) sorted.push_back(std::move(items_[entry.place]));
    items_.swap(sorted);
}

void CardCollection::InsertEach(std::vector<std::unique_ptr<CardRecord>> records) {
    if (records.empty()) return;
    Changing();
    auto lower = [this](const std::unique_ptr<CardRecord>& a, const std::unique_ptr<CardRecord>& b) {
        return CompareRecords(*a, *b, rule_) < 0;
    };
    if (!std::is_sorted(items_.begin(), items_.end(), lower) ||
        !std::is_sorted(records.begin(), records.end(), lower)) {
        for (std::unique_ptr<CardRecord>& record : records) Insert(record);
        return;
    }
    // Both in order: one merge. Each insertion would go before the equal records
    // already in, so equal new records end up reversed and before the old equal ones.
    for (auto run = records.begin(); run != records.end();) {
        auto end = std::find_if(run + 1, records.end(),
                                [&](const auto& record) { return CompareRecords(**run, *record, rule_) != 0; });
        std::reverse(run, end);
        run = end;
    }
    std::vector<std::unique_ptr<CardRecord>> merged;
    merged.reserve(std::max(items_.capacity(), items_.size() + records.size()));
    std::merge(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()),
               std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()),
               std::back_inserter(merged), lower);
    items_.swap(merged);
}

std::vector<std::unique_ptr<CardRecord>> CardCollection::TakeOut(
    const std::function<bool(const CardRecord&)>& take, int most) {
    std::vector<std::unique_ptr<CardRecord>> taken;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<int>(taken.size()) < most && take(*items_[i])) {
            // Nothing moved yet: a collection none leaves is not changed.
            if (taken.empty()) Changing();
            taken.push_back(std::move(items_[i]));
        } else {
            if (kept != i) items_[kept] = std::move(items_[i]);
            ++kept;
        }
    }
    items_.resize(kept);
    return taken;
}

}  // namespace core
