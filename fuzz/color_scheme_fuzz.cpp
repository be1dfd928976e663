// The reader of "color.lst" on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "appearance/color_scheme.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const platform::FileReading<appearance::ColorScheme> read = appearance::ReadColorScheme(in);
    const appearance::ColorScheme& scheme = read.value;
    if (read.outcome.status != platform::FileStatus::Read && read.outcome.status != platform::FileStatus::Damaged) {
        std::abort();
    }
    // Sixteen values make a whole file; fewer are damage.
    if (read.outcome.status == platform::FileStatus::Read && size < 64) std::abort();
    for (int32_t value : scheme.values) {
        if (!appearance::IsPaletteNumber(value)) std::abort();
    }
    return 0;
}
