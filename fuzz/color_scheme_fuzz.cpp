// The reader of "color.lst" on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "appearance/color_scheme.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const appearance::ColorScheme scheme = appearance::ReadColorScheme(in);
    for (int32_t value : scheme.values) {
        if (!appearance::IsPaletteNumber(value)) std::abort();
    }
    return 0;
}
