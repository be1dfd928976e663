#pragma once
// The command line: global options, a command word, the command's own options and
// operands. Options are "--name value", "--name=value" or bare "--flag".
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct CommandSyntax {
    const char* name;
    const char* operands;  // as the usage line shows them, e.g. "N" or "TEXT"
    int minOperands;
    int maxOperands;
    std::vector<const char*> flags;    // options without a value
    std::vector<const char*> options;  // options with a value; may be repeated
    const char* summary;
    const char* help;  // the option lines of --help
};

struct Arguments {
    std::string book;           // --book, empty for the default
    bool passwordStdin = false; // --password-stdin
    bool help = false;          // --help or -h anywhere
    std::string command;
    std::vector<std::string> operands;
    std::vector<std::string> flags;
    std::map<std::string, std::vector<std::string>> options;

    bool flag(const std::string& name) const;
    // The last value given, or none.
    std::optional<std::string> option(const std::string& name) const;
    std::vector<std::string> values(const std::string& name) const;
};

struct ParseResult {
    Arguments arguments;
    const CommandSyntax* syntax = nullptr;  // none for no command (or only --help)
    std::string error;                  // wrong usage
};

ParseResult ParseArguments(const std::vector<std::string>& words, const std::vector<CommandSyntax>& commands);

}  // namespace cli
