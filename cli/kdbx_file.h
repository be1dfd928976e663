#pragma once
// KeePass files from the command line: their passwords asked on the terminal without
// echo ("Password for FILE: ", twice for a new file) or read from standard input with
// --password-stdin, one line per password in the order asked (the book's first, when
// it has one and the command opens it); a key file given by name.
#include <optional>
#include <string>

#include "cli/command_set.h"
#include "exchange/kdbx_reader.h"

namespace cli {

// The key of the file `path` (as the prompt names it): its password (asked; an empty one
// with a key file means none) and the bytes of `keyFile` when one is named. None, told,
// when there is none.
std::optional<exchange::KdbxKey> AskKdbxKey(Context& context, const std::string& path, const std::string& keyFile,
                                            bool newFile);

// Reads the KeePass file `path`, asking its key. None, told, when it cannot be read or
// opened; `key` is then the key that opened it.
std::optional<exchange::KdbxDatabase> OpenKdbxFile(Context& context, const std::string& path,
                                                   const std::string& keyFile, exchange::KdbxKey& key);

// True when the file starts with the KeePass signature.
bool IsKdbxFile(const std::string& path);

// import FILE.kdbx and export --format kdbx.
int ImportKdbx(Context& context, const std::string& file, const std::string& keyFile, bool apply);
int ExportKdbx(Context& context, const std::string& file, const std::string& keyFile);

}  // namespace cli
