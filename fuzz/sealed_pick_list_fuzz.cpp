// A sealed pick list on arbitrary bytes, which follow its marker. Each input gets the
// marker and its checksum, so that the chunk reader behind them is reached; the key is
// fixed and cheap and the seeds are sealed under it, so that mutations reach the list
// reader inside. A list that opens must come back the same through sealing.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/book_key.h"
#include "core/encrypted_layout.h"
#include "core/sealed_side_file.h"
#include "entry_aids/pick_list.h"
#include "fuzz/fixed_key.h"
#include "platform/stream.h"

namespace {

std::vector<uint8_t> Sealed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file = {core::SealedSideFileMarker & 0xFF, core::SealedSideFileMarker >> 8};
    file.insert(file.end(), data, data + size);
    const std::size_t checked = file.size();
    file.resize(checked + core::ChecksumSize);
    crypto_generichash(file.data() + checked, core::ChecksumSize, file.data(), checked, nullptr, 0);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const core::BookKey& key = fuzzing::FixedKey();
    std::vector<uint8_t> plain;
    if (core::UnsealSideFile(Sealed(data, size), core::SideFileKind::PickList1, key, plain) !=
        core::UnsealOutcome::Opened) {
        return 0;
    }
    std::vector<uint8_t> again;
    std::optional<std::vector<uint8_t>> resealed = core::SealSideFile(plain, core::SideFileKind::PickList1, key);
    if (!resealed ||
        core::UnsealSideFile(*resealed, core::SideFileKind::PickList1, key, again) != core::UnsealOutcome::Opened ||
        again != plain) {
        std::abort();
    }
    platform::InStream in(std::move(plain));
    // Any bytes at all: what matters is that reading them ends cleanly.
    static_cast<void>(entry_aids::ReadPickItems(in));
    return 0;
}
