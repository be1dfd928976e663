#pragma once
// Where an export may go: never onto the book it exports, its backup or a file beside
// it that belongs to it, by whatever path or link the target names them.
#include <optional>
#include <string>

namespace cli {

// Why an export to `target` is refused (e.g. "DATA.dat is the book itself"); nothing
// when it may be written. `bookPath` is the book's absolute path.
std::optional<std::string> ExportRefusal(const std::string& target, const std::string& bookPath);

}  // namespace cli
