// The reader of "kivrolen.opt" on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/book_options.h"
#include "platform/stream.h"

// Reads the bytes as options and aborts on a status other than Read or Damaged or on a value out
// of range. The range checks also run for damaged input, so even then the reader must return
// usable options.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const platform::FileReading<core::BookOptions> read = core::ReadOptions(in);
    const core::BookOptions& options = read.value;
    if (read.outcome.status != platform::FileStatus::Read && read.outcome.status != platform::FileStatus::Damaged) {
        std::abort();
    }
    // Nine words make a whole file; fewer are damage.
    if (read.outcome.status == platform::FileStatus::Read && size < 18) std::abort();
    for (int16_t field : options.ColumnFieldsOption) {
        if (field < 0 || field > core::LastColumnField) std::abort();
    }
    if (options.DateFormat < 0 || options.DateFormat > 2) std::abort();
    return 0;
}
