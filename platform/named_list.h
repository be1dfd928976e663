#pragma once
// Items with a name, kept in name order with a..z folded to A..Z; no two names are
// equal that way. The colour templates and the report templates are such lists.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/letter_case.h"

namespace platform {

template <class Item>
class NamedList {
public:
    using value_type = Item;

    const std::vector<Item>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Item& operator[](std::size_t index) const { return items_[index]; }

    // Position of the item with this name, letter case aside.
    std::optional<std::size_t> find(std::string_view name) const {
        auto it = lowerBound(name);
        if (it == items_.end() || CompareFolded(it->name, name) != 0) return std::nullopt;
        return static_cast<std::size_t>(it - items_.begin());
    }
    // Puts the item at its place in name order. False, and nothing changes, for an
    // empty name or one already present (letter case aside).
    bool insert(Item item) {
        if (item.name.empty()) return false;
        auto it = lowerBound(item.name);
        if (it != items_.end() && CompareFolded(it->name, item.name) == 0) return false;
        items_.insert(it, std::move(item));
        return true;
    }
    // Removes the item at this position; a position past the end does nothing.
    void remove(std::size_t index) {
        if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }

private:
    // The first item whose name does not sort before `name`.
    typename std::vector<Item>::const_iterator lowerBound(std::string_view name) const {
        return std::lower_bound(items_.begin(), items_.end(), name, [](const Item& item, std::string_view key) {
            return CompareFolded(item.name, key) < 0;
        });
    }

    std::vector<Item> items_;
};

}  // namespace platform
