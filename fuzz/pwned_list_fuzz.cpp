// The Pwned Passwords look-up on arbitrary bytes: each search ends, and a hash found
// is one of the file's lines.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/pwned_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("pwned", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    cli::PwnedList list;
    if (!list.adopt(fd, "fuzz")) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* hash : {"0000000000000000000000000000000000000000", "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8",
                             "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}) {
        const cli::PwnedList::Lookup found = list.find(hash);
        if (found.count > 0 && bytes.find(std::string(hash) + ":") == std::string_view::npos) std::abort();
    }
    return 0;
}
