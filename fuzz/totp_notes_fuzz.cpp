// One-time code sources in arbitrary Notes (they come from imported files): a source
// found gives a code of its length, or a reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/totp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const cli::TotpSource source = cli::TotpFromNotes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!source.secret) {
        if (source.problem.empty()) std::abort();
        return 0;
    }
    const std::optional<std::string> code = cli::TotpCode(*source.secret, 1234567890);
    if (!code || code->size() != static_cast<std::size_t>(source.secret->steam ? 5 : source.secret->digits)) std::abort();
    return 0;
}
