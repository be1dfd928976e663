#include <string>
#include <vector>

#include "cli/commands.h"
#include "program/program_state.h"

int main(int argc, char** argv) {
    // The command's state, from the start to the end of the run.
    program::ProgramState state;
    return cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
