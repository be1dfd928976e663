#pragma once
// The list of what to install, read from "FILES.DAT" beside the installer: the
// proposed target and up to eight components, each with its Program Manager group
// and item and up to 25 files to copy.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_outcome.h"

namespace installer {

inline constexpr const char* ManifestFileName = "FILES.DAT";
inline constexpr std::size_t MaxComponents = 8;
inline constexpr std::size_t MaxSourceFiles = 25;
inline constexpr std::size_t MaxLineLength = 255;
inline constexpr std::size_t MaxDefaultTargetLength = 81;
inline constexpr std::size_t MaxGroupNameLength = 30;
inline constexpr std::size_t MaxFieldLength = 80;

struct ManifestComponent {
    std::string GroupName;
    std::string ComponentTitle;
    // Empty, or a relative path of names each followed by "\".
    std::string SubDirectory;
    // Relative to the component's directory.
    std::string ProgramFile;
    int32_t SpaceNeeded = 0;
    // Relative to the installer's directory.
    std::vector<std::string> SourceFiles;
};

struct Manifest {
    std::string DefaultTarget;
    std::vector<ManifestComponent> components;  // 1 to MaxComponents
};

// The manifest held by a file's bytes, or nullopt when it is damaged: a missing
// header line, a first component needing 0 bytes, a line or field over its limit,
// too many files, a control character in a text, or a path that could leave the
// target directory ("..", a drive, a leading "\", "/").
std::optional<Manifest> ParseManifest(platform::InStream& in);

inline constexpr const char* ManifestUnreadableText = "Corrupted or missing file!";
// "FILES.DAT" in `installerDirectory`. Missing, unreadable or damaged, the manifest
// is empty and the outcome carries the box the installer shows: ManifestUnreadableText.
platform::FileReading<Manifest> ReadManifest(const std::string& installerDirectory);

// A relative path of names separated by "\": no drive, no leading "\", no empty,
// "." or ".." name, no "/". `trailingSeparator` asks for (true) or forbids (false)
// a final "\".
bool IsSafeRelativePath(const std::string& path, bool trailingSeparator);

}  // namespace installer
