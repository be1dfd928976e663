#include "appearance/color_template.h"

#include <limits>

#include "platform/stream.h"
#include "platform/text_codec.h"

namespace appearance {

namespace {
bool ReadTemplate(platform::InStream& in, ColorTemplate& out) {
    std::string name;
    if (!in.readTypeNumber(ColorTemplateType) || !in.readText16(name) || name.empty()) {
        return false;
    }
    out.name = platform::StoredTextToUtf8(name);
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        int32_t value = 0;
        if (!in.readS32(value)) return false;
        out.values[static_cast<std::size_t>(slot)] = CheckedSlotValue(slot, value);
    }
    return true;
}
}  // namespace

void RegisterAppearanceStoredTypes() {
    platform::RegisterStoredType(ColorTemplateType, "ColorTemplate");
    platform::RegisterStoredType(ColorTemplateCollectionType, "ColorTemplateCollection");
}

ColorTemplateCollection ReadColorTemplates(platform::InStream& in) {
    ColorTemplateCollection templates;
    platform::CollectionHeader header;
    if (!in.readCollectionHeader(header, std::numeric_limits<int16_t>::max())) return templates;
    for (int i = 0; i < header.count; ++i) {
        ColorTemplate item;
        if (!ReadTemplate(in, item)) break;
        // Out of order in a damaged file: it still takes its place; a repeat is dropped.
        templates.insert(std::move(item));
    }
    // The duplicates byte that follows tells nothing; a file ending before it lost nothing.
    return templates;
}

ColorTemplateCollection LoadColorTemplates() {
    platform::InStream in;
    if (!in.open(ColorTemplatesFileName)) return {};
    return ReadColorTemplates(in);
}

bool SaveColorTemplates(const ColorTemplateCollection& templates) {
    if (templates.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
        return false;
    }
    auto count = static_cast<int16_t>(templates.size());
    platform::OutStream out;
    if (!out.create(ColorTemplatesFileName)) return false;
    out.writeCollectionHeader({count, count, 1});
    for (const ColorTemplate& item : templates.items()) {
        out.writeU16(ColorTemplateType);
        out.writeText16(item.name);
        for (int32_t value : item.values) out.writeS32(value);
    }
    out.writeU8(0);
    return out.commit();
}

}  // namespace appearance
