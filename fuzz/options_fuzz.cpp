// The reader of "kivrolen.opt" on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/book_options.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const core::BookOptions options = core::ReadOptions(in);
    for (int16_t field : options.ColumnFieldsOption) {
        if (field < 0 || field > core::LastColumnField) std::abort();
    }
    if (options.DateFormat < 0 || options.DateFormat > 2) std::abort();
    return 0;
}
