// The reader of "color_t.lst" on arbitrary bytes. What it keeps must hold the
// collection's rules: non-empty names in strict folded order, palette numbers only.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "appearance/color_template.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::StoredTypeRegistry types;
    const platform::PartBinding<platform::StoredTypeRegistry> bound(types);
    appearance::RegisterAppearanceStoredTypes();
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const platform::FileReading<appearance::ColorTemplateCollection> read = appearance::ReadColorTemplates(in);
    const appearance::ColorTemplateCollection& templates = read.value;
    if (read.outcome.status != platform::FileStatus::Read && read.outcome.status != platform::FileStatus::Damaged) {
        std::abort();
    }
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const appearance::ColorTemplate& item = templates[i];
        if (item.name.empty() || templates.find(item.name) != i) std::abort();
        for (int32_t value : item.values) {
            if (!appearance::IsPaletteNumber(value)) std::abort();
        }
    }
    return 0;
}
