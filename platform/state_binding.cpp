/*
 * Cuts the type name out of the compiler's signature text, prints it to standard error and aborts.
 */
#include "platform/state_binding.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// "Part& platform::BoundPart() [with Part = core::CoreState]" (GCC) or
// "Part &platform::BoundPart() [Part = core::CoreState]" (Clang) → "core::CoreState".
std::string_view PartName(std::string_view function) {
    // Without this marker the whole signature is printed, so the message still identifies the
    // accessor.
    constexpr std::string_view marker = "Part = ";
    const size_t start = function.find(marker);
    if (start == std::string_view::npos) return function;
    std::string_view name = function.substr(start + marker.size());
    const size_t end = name.find_first_of(";]");
    return end == std::string_view::npos ? name : name.substr(0, end);
}

}  // namespace

void StopForUnboundPart(std::string_view function) {
    const std::string_view name = PartName(function);
    // A string_view into the signature has no terminating zero at its end, so the length goes
    // along as the precision.
    std::fprintf(stderr, "kivrolen: no %.*s is bound: this code needs the program state, and no "
                         "program::ProgramState (or owner of that part) lives here\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

}  // namespace platform
