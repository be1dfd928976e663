#include "appearance/color_template.h"

#include <algorithm>
#include <limits>

#include "platform/stream.h"
#include "platform/text_codec.h"

namespace appearance {

namespace {
unsigned char FoldedByte(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Unsigned bytes with a..z taken as A..Z; a shorter text sorts first.
int CompareNames(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = FoldedByte(a[i]);
        unsigned char y = FoldedByte(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// First template whose name does not sort before `name`.
std::vector<ColorTemplate>::const_iterator LowerBound(const std::vector<ColorTemplate>& items,
                                                      std::string_view name) {
    return std::lower_bound(items.begin(), items.end(), name,
                            [](const ColorTemplate& item, std::string_view key) {
                                return CompareNames(item.name, key) < 0;
                            });
}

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

std::optional<std::size_t> ColorTemplateCollection::find(std::string_view name) const {
    auto it = LowerBound(items_, name);
    if (it == items_.end() || CompareNames(it->name, name) != 0) return std::nullopt;
    return static_cast<std::size_t>(it - items_.begin());
}

bool ColorTemplateCollection::insert(ColorTemplate colorTemplate) {
    if (colorTemplate.name.empty()) return false;
    auto it = LowerBound(items_, colorTemplate.name);
    if (it != items_.end() && CompareNames(it->name, colorTemplate.name) == 0) return false;
    items_.insert(it, std::move(colorTemplate));
    return true;
}

void ColorTemplateCollection::remove(std::size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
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
