#pragma once
// The program's folder in the user's cache directory, for what has no better place.
#include <string>

namespace platform {

// "$XDG_CACHE_HOME/kivrolen" (else "~/.cache/kivrolen"), made private to the user when
// missing; empty when no cache directory is known.
std::string ProgramCacheFolder();

}  // namespace platform
