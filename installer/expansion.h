#pragma once
// Copying with expansion: a file in Microsoft's compressed-file format (SZDD) is
// expanded by libmspack; any other file is copied as it is.
#include <optional>
#include <string>

#include "platform/file_outcome.h"

namespace installer {

// The name `fileName` (no directory) had before it was compressed: for a compressed
// `sourcePath` its last character is replaced by the one the file records (a file
// that records none keeps its name); other files keep their name. nullopt when the
// source cannot be read or the recorded character would make no plain file name.
std::optional<std::string> ExpandedName(const std::string& sourcePath, const std::string& fileName);

// Writes the expanded or copied contents of `sourcePath` to `destinationPath`,
// replacing a file there, with the source's permission bits: the destination Written,
// or NotWritten with the system's reason; the source Unreadable (with the reason) or
// Damaged (a compressed file that does not expand whole). On failure the destination
// is left as it was.
platform::FileOutcome CopyWithExpansion(const std::string& sourcePath, const std::string& destinationPath);

}  // namespace installer
