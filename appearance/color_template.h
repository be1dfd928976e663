#pragma once
// Named sets of slot values, kept in "color_t.lst" in the current directory: a stored
// collection (Count, Limit, Delta) of objects of type 8995, each a name and sixteen
// 32-bit palette numbers, then the duplicates byte.
#include <cstdint>
#include <string>

#include "appearance/color_scheme.h"
#include "platform/file_outcome.h"
#include "platform/named_list.h"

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
class ColorTemplateCollection : public platform::NamedList<ColorTemplate> {};

// The templates held by the bytes of a "color_t.lst". Damage (the bytes end early,
// another type number, an empty name, a broken header) ends the reading and keeps
// every template read completely before it. A template whose name is already
// present is dropped; a slot value that is no palette number is the slot's default;
// both are damage too.
platform::FileReading<ColorTemplateCollection> ReadColorTemplates(platform::InStream& in);

// "color_t.lst" read as above; empty when it cannot be opened.
platform::FileReading<ColorTemplateCollection> LoadColorTemplates();
// Replaces "color_t.lst" with the collection; when it cannot be written the old file
// is left as it was.
platform::FileOutcome SaveColorTemplates(const ColorTemplateCollection& templates);

}  // namespace appearance
