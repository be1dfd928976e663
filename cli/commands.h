#pragma once
// kivrolen-cli: the book from the command line, on the same core as the window
// program. Exit status 0 done, 1 a failure told on standard error, 2 wrong usage.
#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// `words` are the arguments after the program's name.
int RunCommandLine(const std::vector<std::string>& words, std::FILE* out, std::FILE* err);

}  // namespace cli
