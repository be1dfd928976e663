#pragma once
// The records of one book, kept in CompareRecords order under the collection's own
// rule; records that compare equal are allowed. The collection owns its records.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/card_record.h"
#include "core/ordering.h"

namespace core {

class CardCollection {
public:
    // The most records a book holds: its stored Count is a 16-bit number.
    static constexpr int MaxCount = 16380;

    // room and growth only size the storage; growth is also what a save stores as Delta.
    explicit CardCollection(int room = 0, int growth = 5, const OrderingRule& rule = {});
    // A move changes both collections: each counts it, and a pending BeforeNextChange
    // of either is called first.
    CardCollection(CardCollection&& other);
    CardCollection& operator=(CardCollection&& other);
    ~CardCollection() = default;

    // The order the records are kept in. A new rule re-orders nothing.
    const OrderingRule& Rule() const { return rule_; }
    void SetRule(const OrderingRule& rule) { rule_ = rule; }

    int Count() const { return static_cast<int>(items_.size()); }
    bool Full() const { return Count() >= MaxCount; }
    int16_t Growth() const { return growth_; }
    // Callers check 0 <= index < Count() first. The record of the non-const one may be
    // changed in place, so that it counts as a change: read through the const one.
    CardRecord& At(int index) {
        Changing();
        return *items_[static_cast<std::size_t>(index)];
    }
    const CardRecord& At(int index) const { return *items_[static_cast<std::size_t>(index)]; }

    // Puts the record at its ordered place: before the first record that does not
    // compare lower. False when the collection is full; the record then stays with
    // the caller.
    bool Insert(std::unique_ptr<CardRecord>& record);
    // Puts the record at `index` (clamped to 0..Count) without looking at the order.
    bool InsertAt(int index, std::unique_ptr<CardRecord>& record);
    // Takes the record out without destroying it.
    std::unique_ptr<CardRecord> Remove(int index);
    // Takes the record out and destroys it.
    void Free(int index) { Remove(index); }
    void FreeAll() {
        Changing();
        items_.clear();
    }
    // Takes every record out, in order, leaving the collection empty.
    std::vector<std::unique_ptr<CardRecord>> TakeAll() {
        Changing();
        std::vector<std::unique_ptr<CardRecord>> all;
        all.swap(items_);
        return all;
    }
    // Position of that very record object, or -1.
    int IndexOf(const CardRecord* record) const;

    // Re-orders all records as inserting them one after another, in their present
    // order, would: equal records end up in reverse order.
    void SortAsReinserted();
    // Inserts the records as Insert would, one after another in their order; the
    // collection has room for all of them.
    void InsertEach(std::vector<std::unique_ptr<CardRecord>> records);
    // Takes out, in order, the records `take` answers true for, at most `most` of them;
    // the others keep their order.
    std::vector<std::unique_ptr<CardRecord>> TakeOut(const std::function<bool(const CardRecord&)>& take, int most);

    // How many calls that may change the records or their order were made: it only
    // grows, so that an unchanged count tells that nothing changed.
    uint64_t Changes() const { return changes_; }
    // `taking` is called once, just before the next change, then forgotten: what must
    // see the records as they stand until something changes them is taken only then.
    // An empty one forgets the one set.
    void BeforeNextChange(std::function<void()> taking) { beforeChange_ = std::move(taking); }

private:
    void Changing() {
        ++changes_;
        if (beforeChange_) CallBeforeChange();
    }
    void CallBeforeChange();

    // The first index whose record does not compare lower than `record`.
    int OrderedPlace(const CardRecord& record) const;

    std::vector<std::unique_ptr<CardRecord>> items_;
    int16_t growth_;
    OrderingRule rule_;
    uint64_t changes_ = 0;
    std::function<void()> beforeChange_;
};

}  // namespace core
