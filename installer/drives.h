#pragma once
// Drive letters on this system: "C:" is the user's home directory; another letter
// X: exists when $XDG_DATA_HOME/kivrolen/dosdevices/x: is a directory or a link to
// one. "\" separates directories.
#include <cstdint>
#include <optional>
#include <string>

namespace installer {

// The directory that stands for drive `number` (A = 1, B = 2, C = 3, ...), or
// nullopt when there is no such drive.
std::optional<std::string> DriveRoot(int number);

// Free bytes on drive `number`; -1 when the drive does not exist or cannot be read.
int64_t FreeSpace(int number);

// The path on this system of "X:\NAME\NAME..." (a trailing "\" is kept as "/"), or
// nullopt when the drive does not exist or the path names no drive.
std::optional<std::string> HostPath(const std::string& dosPath);

// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or ~/.local/share and ~/.config when they
// are unset or not absolute.
std::string DataHome();
std::string ConfigHome();

}  // namespace installer
