/*
 * Finds the program's cache folder from the environment; a relative XDG_CACHE_HOME counts as
 * unset.
 */
#include "platform/cache_folder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace platform {

std::string ProgramCacheFolder() {
    const char* variable = std::getenv("XDG_CACHE_HOME");
    std::string cache = variable != nullptr ? variable : "";
    if (cache.empty() || cache.front() != '/') {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') return {};
        cache = std::string(home) + "/.cache";
    }
    // The parent comes first, since mkdir makes one level; a folder already there is left as it
    // is.
    mkdir(cache.c_str(), 0700);
    const std::string folder = cache + "/kivrolen";
    mkdir(folder.c_str(), 0700);
    return folder;
}

}  // namespace platform
