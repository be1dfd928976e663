#pragma once
// The resource script compiled into the program, parsed once at start-up.
#include <string>

#include "platform/resource_script.h"

namespace platform {

// Parses the script at a Qt resource path (":/kivrolen/kivrolen.rc"); its #include
// lines name files beside it. False with the parser's message on a faulty script.
bool LoadProgramResources(const std::string& resourcePath, std::string* error);
const ResourceScript& ProgramResources();

}  // namespace platform
