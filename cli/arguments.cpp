/*
 * Turns the words of a command line into a ParseResult in one pass from left to right. The first
 * plain word picks the command's CommandSyntax, and that entry then decides which later options
 * are known, whether they take a value and how many operands fit. Parsing stops at the first error
 * and leaves its text in `error`, with `syntax` set if the command was already found. The
 * accessors of Arguments read what the pass gathered.
 */
#include "cli/arguments.h"

#include <algorithm>

namespace cli {

namespace {

bool Listed(const std::vector<const char*>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

bool Arguments::flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

// Repeated options pile up in order, so the last one wins here: "--sort date --sort user" answers
// "user". values() gives the whole list instead.
std::optional<std::string> Arguments::option(const std::string& name) const {
    auto found = options.find(name);
    if (found == options.end() || found->second.empty()) return std::nullopt;
    return found->second.back();
}

std::vector<std::string> Arguments::values(const std::string& name) const {
    auto found = options.find(name);
    return found == options.end() ? std::vector<std::string>{} : found->second;
}

// The result's `syntax` points into `commands`, so that vector must outlive the result and stay
// unchanged.
ParseResult ParseArguments(const std::vector<std::string>& words, const std::vector<CommandSyntax>& commands) {
    ParseResult result;
    Arguments& arguments = result.arguments;
    bool operandsOnly = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" or a word such as "-x" is no option and falls through to the operands.
        const bool isOption = !operandsOnly && word.size() > 2 && word.compare(0, 2, "--") == 0;
        if (!operandsOnly && word == "--") {
            operandsOnly = true;
            continue;
        }
        if (!operandsOnly && (word == "-h" || word == "--help")) {
            arguments.help = true;
            continue;
        }
        if (!isOption) {
            if (result.syntax == nullptr) {
                auto found = std::find_if(commands.begin(), commands.end(),
                                          [&](const CommandSyntax& c) { return word == c.name; });
                if (found == commands.end()) {
                    result.error = "unknown command \"" + word + "\"";
                    return result;
                }
                result.syntax = &*found;
                arguments.command = word;
            } else {
                arguments.operands.push_back(word);
            }
            continue;
        }
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // Cut at the first "=": "--notes=a=b" gives the name "notes" and the value "a=b".
        // "--notes=" gives an empty value, which still counts as given and takes no further word.
        if (std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const bool global = name == "book" || name == "password-stdin";
        // Before the command word `syntax` is null, so a command's own option placed there is
        // unknown.
        const bool takesValue =
            name == "book" || (result.syntax != nullptr && Listed(result.syntax->options, name));
        const bool isFlag =
            name == "password-stdin" || (result.syntax != nullptr && Listed(result.syntax->flags, name));
        if (!takesValue && !isFlag) {
            result.error = "unknown option --" + name + (result.syntax ? std::string(" for ") + result.syntax->name : "");
            return result;
        }
        if (isFlag) {
            if (value) {
                result.error = "--" + name + " takes no value";
                return result;
            }
            if (name == "password-stdin") arguments.passwordStdin = true;
            else arguments.flags.push_back(name);
            continue;
        }
        if (!value) {
            if (i + 1 >= words.size()) {
                result.error = "--" + name + " needs a value";
                return result;
            }
            // The next word is taken whatever it looks like: "--notes --json" stores the text
            // "--json" and sets no flag.
            value = words[++i];
        }
        if (global) arguments.book = *value;
        else arguments.options[name].push_back(*value);
    }
    // Help needs no operands, so "show --help" passes without its N.
    if (result.syntax != nullptr && !arguments.help) {
        const int count = static_cast<int>(arguments.operands.size());
        if (count < result.syntax->minOperands || count > result.syntax->maxOperands) {
            result.error = count < result.syntax->minOperands ? "an operand is missing" : "too many operands";
        }
    }
    return result;
}

}  // namespace cli
