#pragma once
// Named sets of slot values, kept in "color_t.lst" in the current directory: a stored
// collection (Count, Limit, Delta) of objects of type 8995, each a name and sixteen
// 32-bit palette numbers, then the duplicates byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appearance/color_scheme.h"

namespace platform {
class InStream;
}

namespace appearance {

inline constexpr const char* ColorTemplatesFileName = "color_t.lst";
inline constexpr uint16_t ColorTemplateType = 8995;
inline constexpr uint16_t ColorTemplateCollectionType = 8996;

// Makes the template types known to the stream layer; reading needs them.
void RegisterAppearanceStoredTypes();

struct ColorTemplate {
    std::string name;
    SlotValues values = DefaultSlotValues;
};

// Templates ordered by name with the letters a..z folded to capitals; no two names
// are equal that way.
class ColorTemplateCollection {
public:
    const std::vector<ColorTemplate>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const ColorTemplate& operator[](std::size_t index) const { return items_[index]; }

    // Position of the template with this name, letter case aside.
    std::optional<std::size_t> find(std::string_view name) const;
    // Puts the template at its place in name order. False, and nothing changes, for
    // an empty name or one already present (letter case aside).
    bool insert(ColorTemplate colorTemplate);
    // Removes the template at this position; a position past the end does nothing.
    void remove(std::size_t index);

private:
    std::vector<ColorTemplate> items_;
};

// The templates held by the bytes of a "color_t.lst". Damage (the bytes end early,
// another type number, an empty name, a broken header) ends the reading and keeps
// every template read completely before it. A template whose name is already
// present is dropped; a slot value that is no palette number is the slot's default.
ColorTemplateCollection ReadColorTemplates(platform::InStream& in);

// "color_t.lst" read as above; empty when it cannot be opened.
ColorTemplateCollection LoadColorTemplates();
// Replaces "color_t.lst" with the collection. False when the file could not be
// written; the old file is then left as it was.
bool SaveColorTemplates(const ColorTemplateCollection& templates);

}  // namespace appearance
