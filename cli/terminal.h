#pragma once
// Secrets typed on the terminal or piped in: never taken from an argument or the
// environment, where other users' tools could see them.
#include <cstdio>
#include <optional>

#include "core/secure_text.h"

namespace cli {

// Asks on the controlling terminal with `prompt` and reads one line without echo.
// None when there is no terminal or nothing was typed before the end of input.
std::optional<core::SecureText> ReadSecretFromTerminal(const char* prompt);

// One line of `in`, without its line end. None at the end of input.
std::optional<core::SecureText> ReadSecretLine(std::FILE* in);

}  // namespace cli
