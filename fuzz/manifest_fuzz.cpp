// The reader of "FILES.DAT" on arbitrary bytes: whatever it accepts keeps its limits
// and names no path outside the target.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "installer/manifest.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

// Parses the bytes as a manifest and aborts if an accepted one breaks a limit or holds a path that
// IsSafeRelativePath refuses. A rejected input ends the run at once, since only accepted manifests
// make promises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const auto manifest = installer::ParseManifest(in);
    if (!manifest) return 0;
    // The test for an empty list must come first, because the next check calls front().
    if (manifest->components.empty() || manifest->components.size() > installer::MaxComponents) std::abort();
    if (manifest->components.front().SpaceNeeded == 0) std::abort();
    if (platform::CharacterCount(manifest->DefaultTarget) > installer::MaxDefaultTargetLength) std::abort();
    for (const installer::ManifestComponent& component : manifest->components) {
        if (platform::CharacterCount(component.GroupName) > installer::MaxGroupNameLength) std::abort();
        if (component.SourceFiles.size() > installer::MaxSourceFiles) std::abort();
        // The subdirectory may be empty and then skips the path check; the program file and the
        // source files are checked whatever they hold.
        if (!component.SubDirectory.empty() && !installer::IsSafeRelativePath(component.SubDirectory, true)) {
            std::abort();
        }
        if (!installer::IsSafeRelativePath(component.ProgramFile, false)) std::abort();
        for (const std::string& file : component.SourceFiles) {
            if (!installer::IsSafeRelativePath(file, false)) std::abort();
        }
    }
    return 0;
}
