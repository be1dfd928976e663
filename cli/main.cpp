#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/process_protection.h"
#include "program/program_state.h"

int main(int argc, char** argv) {
    platform::ProtectProcess();
    // Standard input brings only passwords: read byte by byte, none stays behind in a buffer.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // The command's state, from the start to the end of the run.
    program::ProgramState state;
    return cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
