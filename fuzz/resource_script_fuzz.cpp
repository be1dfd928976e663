// The input is a main script, optionally followed by two included files: form feeds
// split it into "main.rc", "a.rc" and "b.rc", so includes, cycles and errors inside
// included files are all reachable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/resource_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = i < 2 ? input.find('\f', start) : std::string::npos;
        parts[i] = input.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    const platform::IncludeReader reader = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "main.rc") return parts[0];
        if (name == "a.rc") return parts[1];
        if (name == "b.rc") return parts[2];
        return std::nullopt;
    };
    const auto known = [](const std::string& name) { return name == "EDIT" || name == "BorBtn"; };
    platform::ParseResult result = platform::ParseResourceScript(parts[0], "main.rc", known, reader);
    // A failure must say why, and a success must hold what it claims.
    if (!result.script) {
        if (result.error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& [name, dialog] : result.script->dialogs) {
        if (dialog.name != name || dialog.line <= 0) __builtin_trap();
        for (const auto& control : dialog.controls) {
            if (!known(control.className) || control.width < 0 || control.height < 0) __builtin_trap();
            if (control.id != -1 && dialog.control(control.id) != &control) __builtin_trap();
        }
    }
    for (const auto& [name, table] : result.script->accelerators) {
        if (table.name != name) __builtin_trap();
    }
    return 0;
}
