#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
    return cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
