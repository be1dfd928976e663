/*
 * Reads and writes the named colour templates as one stored collection. Reading hands ReadTemplate
 * to the shared named-list reader, which builds the collection from the single templates. Saving
 * writes the whole collection anew, in the same field order that ReadTemplate expects, so the two
 * must be changed together.
 */
#include "appearance/color_template.h"

#include <cerrno>
#include <limits>

#include "platform/named_list_reader.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace appearance {

namespace {
// False when the reading must stop; `damaged` when a value had to be replaced.
bool ReadTemplate(platform::InStream& in, ColorTemplate& out, bool& damaged) {
    std::string name;
    // The order of the tests is the order of the bytes: the type number has to be consumed before
    // the name can be read.
    if (!in.readTypeNumber(ColorTemplateType) || !in.readText16(name) || name.empty()) {
        return false;
    }
    out.name = platform::StoredTextToUtf8(name);
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        int32_t value = 0;
        if (!in.readS32(value)) return false;
        // Once set, the flag stays set: a good value in a later slot does not clear it.
        damaged = damaged || !IsPaletteNumber(value);
        out.values[static_cast<std::size_t>(slot)] = CheckedSlotValue(slot, value);
    }
    return true;
}
}  // namespace

void RegisterAppearanceStoredTypes() {
    platform::RegisterStoredType(ColorTemplateType, "ColorTemplate");
    platform::RegisterStoredType(ColorTemplateCollectionType, "ColorTemplateCollection");
}

platform::FileReading<ColorTemplateCollection> ReadColorTemplates(platform::InStream& in) {
    platform::CollectionHeader header;
    return platform::ReadNamedList<ColorTemplateCollection>(in, ReadTemplate, header);
}

platform::FileReading<ColorTemplateCollection> LoadColorTemplates() {
    return platform::ReadFile<ColorTemplateCollection>(ColorTemplatesFileName, ReadColorTemplates);
}

platform::FileOutcome SaveColorTemplates(const ColorTemplateCollection& templates) {
    // The header holds the count in 16 signed bits, so 32767 templates fit and 32768 are refused,
    // before the file is created.
    if (templates.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
        return {ColorTemplatesFileName, platform::FileStatus::NotWritten, EOVERFLOW, std::nullopt};
    }
    auto count = static_cast<int16_t>(templates.size());
    platform::OutStream out;
    if (!out.create(ColorTemplatesFileName)) return platform::WriteOutcome(ColorTemplatesFileName, out, false);
    // Count and Limit are both the present size, and Delta is 1.
    out.writeCollectionHeader({count, count, 1});
    for (const ColorTemplate& item : templates.items()) {
        out.writeU16(ColorTemplateType);
        out.writeText16(item.name);
        for (int32_t value : item.values) out.writeS32(value);
    }
    out.writeU8(0);
    return platform::WriteOutcome(ColorTemplatesFileName, out, out.commit());
}

}  // namespace appearance
