// The reader of "LIST1.cmb" and "LIST2.cmb" on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "entry_aids/pick_list.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

// Reads the bytes as a pick list and aborts on an unexpected status or on an item that is empty or
// not valid UTF-8; items kept from a damaged file must meet the same rules, while an empty list
// passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const platform::FileReading<entry_aids::PickItems> read = entry_aids::ReadPickItems(in);
    const entry_aids::PickItems& items = read.value;
    if (read.outcome.status != platform::FileStatus::Read && read.outcome.status != platform::FileStatus::Damaged) {
        std::abort();
    }
    for (const std::string& item : items) {
        if (item.empty() || !platform::IsValidUtf8(item)) std::abort();
    }
    return 0;
}
