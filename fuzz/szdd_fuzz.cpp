// Copying with expansion on an arbitrary source file: the header is read by our own
// streams under libmspack, and the expanded name must stay a plain file name.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "installer/expansion.h"

namespace {
// One folder for the whole run, removed at its end.
char folder[] = "/tmp/kivrolen-szdd-fuzz-XXXXXX";

const std::string& Folder() {
    static const std::string path = [] {
        if (mkdtemp(folder) == nullptr) std::abort();
        std::atexit([] { rmdir(folder); });
        return std::string(folder);
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source = Folder() + "/SOURCE.EX_";
    const std::string destination = Folder() + "/expanded";
    std::FILE* file = std::fopen(source.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    const auto name = installer::ExpandedName(source, "SOURCE.EX_");
    if (name && (name->empty() || name->find('/') != std::string::npos || *name == "." || *name == "..")) std::abort();
    // Any bytes at all: what matters is that the copy ends cleanly, whatever it came to.
    static_cast<void>(installer::CopyWithExpansion(source, destination));
    unlink(destination.c_str());
    unlink(source.c_str());
    return 0;
}
