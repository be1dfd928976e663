#pragma once
// Registration of the installed program in the desktop's menu, in place of Program
// Manager: each component's group becomes a submenu (a ".directory" file and a
// merged menu file naming it) holding an item (a ".desktop" file) that starts the
// component's program, under the user's XDG data and config directories.
#include <string>

#include "platform/message_box.h"

namespace installer {

struct Manifest;

// For each component in order: the group, then the item titled ComponentTitle that
// starts targetText + SubDirectory + ProgramFile in its own directory. When a file
// cannot be written the user is warned once (through `tell`) and no further component
// is registered. Answers whether everything was written.
bool RegisterWithProgramManager(const Manifest& manifest, const std::string& targetText,
                                const platform::MessageSink& tell);

// The Exec value of a desktop entry that starts `program` with no arguments:
// quoted as an argument, then escaped as a string value.
std::string DesktopExec(const std::string& program);

}  // namespace installer
