// completion: the bash, zsh and fish completion scripts, made by walking the commands'
// one definition; record-names: what they offer for a record operand.
#include <memory>
#include <string>
#include <vector>

#include "cli/command_set.h"
#include "cli/record_output.h"
#include "core/card_record.h"
#include "platform/text_codec.h"

namespace cli {

namespace {

// What a value or an operand is completed with.
enum class Completion { Nothing, File, Field, Record, Shell };

// The name keeps its dashes, as bash offers it whole; the zsh and fish writers cut them off with
// substr(2) where they need the bare word. The kind of value counts only when takesValue is set.
struct CompletedOption {
    std::string name;  // "--json"
    std::string description;
    bool takesValue = false;
    Completion value = Completion::Nothing;
};

// There is room for one operand kind, so a command is described by a single positional operand.
struct CompletedCommand {
    std::string name;
    std::string summary;
    std::vector<CompletedOption> options;
    Completion operand = Completion::Nothing;
};

// What the three script writers share: they read only this, not the parser, so a new command or
// option reaches every shell through Walk.
struct CompletedProgram {
    std::vector<CompletedOption> options;
    std::vector<CompletedCommand> commands;
};

// Matches the type names and operand names given where the commands are defined, so renaming one
// there loses its completion without an error. For example, --book has the type name PATH and gets
// files, while --format has FORMAT, which is not listed here, and gets nothing.
Completion CompletionOf(const std::string& typeOrOperand) {
    if (typeOrOperand == "PATH" || typeOrOperand == "FILE") return Completion::File;
    if (typeOrOperand == "FIELD") return Completion::Field;
    if (typeOrOperand == "R") return Completion::Record;
    if (typeOrOperand == "SHELL") return Completion::Shell;
    return Completion::Nothing;
}

// Fills both results in one pass. A positional sets the operand, a later one replacing an earlier
// one; without any, the operand stays as the caller set it.
void TakeOptions(const CLI::App& app, std::vector<CompletedOption>& options, Completion& operand) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional()) {
            operand = CompletionOf(option->get_name());
            continue;
        }
        // Only long names are taken: an option defined as "-h,--help" gives --help alone, and one
        // with two long names gives two entries.
        for (const std::string& name : option->get_lnames()) {
            CompletedOption completed;
            completed.name = "--" + name;
            completed.description = option->get_description();
            // A flag expects no value, so its maximum is 0; an ordinary option has at least 1.
            completed.takesValue = option->get_expected_max() > 0;
            completed.value = completed.takesValue ? CompletionOf(option->get_type_name()) : Completion::Nothing;
            options.push_back(std::move(completed));
        }
    }
}

CompletedProgram Walk(const CLI::App& program) {
    CompletedProgram walked;
    Completion none = Completion::Nothing;
    // The program itself has no operand to offer, so that result is dropped.
    TakeOptions(program, walked.options, none);
    // With a filter, get_subcommands goes over all defined commands rather than those parsed from
    // this command line. Commands with an empty group, such as record-names, are left out.
    for (const CLI::App* app : program.get_subcommands([](const CLI::App* a) { return !a->get_group().empty(); })) {
        CompletedCommand command;
        command.name = app->get_name();
        command.summary = app->get_description();
        TakeOptions(*app, command.options, command.operand);
        walked.commands.push_back(std::move(command));
    }
    return walked;
}

// The keys are joined with spaces because the word lists of all three shells split there; a key
// must therefore hold no space itself.
std::string FieldKeys() {
    std::string keys;
    for (int field = 0; field < core::CardFieldCount; ++field) keys += std::string(field ? " " : "") + FieldKey(field);
    return keys;
}

// Serves both as the word list in the scripts and as the end of the usage message in Script.
constexpr const char* Shells = "bash zsh fish";

// Text inside single quotes of every shell here.
std::string Quoted(const std::string& text) {
    // A quote cannot stand inside single quotes, so the text is closed, an escaped quote added and
    // a new quoted part opened: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// An option whose name equals skipped is left out: --help and --book with "--help" skipped give
// just "--book".
std::string Names(const std::vector<CompletedOption>& options, const char* skipped = "") {
    std::string names;
    for (const CompletedOption& option : options) {
        if (option.name != skipped) names += (names.empty() ? "" : " ") + option.name;
    }
    return names;
}

// Gives one line for a branch of the bash function. compgen keeps the words that begin with $cur;
// the ":" for Nothing is a command that does nothing, so such a branch offers no words.
std::string BashWords(Completion kind) {
    switch (kind) {
        case Completion::File: return "    COMPREPLY=($(compgen -f -- \"$cur\"))\n";
        case Completion::Field: return "    COMPREPLY=($(compgen -W '" + FieldKeys() + "' -- \"$cur\"))\n";
        case Completion::Shell: return std::string("    COMPREPLY=($(compgen -W '") + Shells + "' -- \"$cur\"))\n";
        case Completion::Record: return "    _kivrolen_cli_records\n";
        case Completion::Nothing: break;
    }
    return "    :\n";
}

std::string BashScript(const CompletedProgram& program) {
    // A command's own --help stands for the program's.
    std::string commands, global = Names(program.options), afterCommand = Names(program.options, "--help");
    for (const CompletedCommand& command : program.commands) commands += (commands.empty() ? "" : " ") + command.name;
    // The loop in the script finds the book and the command among the words before the cursor. In
    // "kivrolen-cli --book b.dat export" it steps over b.dat as the value of --book, so export
    // becomes the command; without that step b.dat would be taken for it. The book found is handed
    // to record-names, so the names offered come from the same book.
    std::string script =
        "# bash completion for kivrolen-cli, made by \"kivrolen-cli completion bash\"\n"
        "\n"
        "# The Locked Destinations of a book without a password, each quoted for the shell.\n"
        "_kivrolen_cli_records() {\n"
        "    local IFS=$'\\n' name\n"
        "    local -a found=($(compgen -W \"$(kivrolen-cli \"${book[@]}\" record-names 2>/dev/null)\" -- \"$cur\"))\n"
        "    COMPREPLY=()\n"
        "    for name in \"${found[@]}\"; do COMPREPLY+=(\"$(printf '%q' \"$name\")\"); done\n"
        "}\n"
        "\n"
        "_kivrolen_cli() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= i\n"
        "    local -a book=()\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "            --book) book=(--book \"${COMP_WORDS[i+1]}\"); ((i++)) ;;\n"
        "            -*) ;;\n"
        "            *) [[ -z $command ]] && command=${COMP_WORDS[i]} ;;\n"
        "        esac\n"
        "    done\n"
        "    [[ $prev == --book ]] && { COMPREPLY=($(compgen -f -- \"$cur\")); return; }\n"
        "    case $command in\n"
        "    '')\n"
        "        COMPREPLY=($(compgen -W '" + commands + " " + global + "' -- \"$cur\")) ;;\n";
    // Each command gets a branch with three steps in a fixed order: the value of the option just
    // before the cursor, then option names for a word that begins with a dash, then the operand.
    for (const CompletedCommand& command : program.commands) {
        script += "    " + command.name + ")\n        case $prev in\n";
        for (const CompletedOption& option : command.options) {
            // A flag gets no case of its own, since the word after it is an ordinary one.
            if (!option.takesValue) continue;
            script += "        " + option.name + ")\n    " + BashWords(option.value) + "            return ;;\n";
        }
        // The global options are offered here as well, because the program takes them after the
        // command's name too.
        script += "        esac\n"
                  "        if [[ $cur == -* ]]; then\n"
                  "            COMPREPLY=($(compgen -W '" + Names(command.options) + " " + afterCommand +
                  "' -- \"$cur\"))\n"
                  "            return\n"
                  "        fi\n"
                  "    " + BashWords(command.operand) + "        ;;\n";
    }
    script +=
        "    esac\n"
        "}\n"
        "complete -F _kivrolen_cli kivrolen-cli\n";
    return script;
}

// An option's description inside _arguments' brackets.
std::string ZshDescription(const std::string& text) {
    // Brackets, colons and backslashes have a meaning in an _arguments word, so "default: [x]"
    // becomes "default\: \[x\]". This comes before the shell quoting, which Quoted adds around the
    // whole word.
    std::string escaped;
    for (char c : text) {
        if (c == '[' || c == ']' || c == '\\' || c == ':') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The single space tells _arguments that a value is expected but that there is no list to offer
// for it.
std::string ZshAction(Completion kind) {
    switch (kind) {
        case Completion::File: return "_files";
        case Completion::Field: return "(" + FieldKeys() + ")";
        case Completion::Shell: return std::string("(") + Shells + ")";
        case Completion::Record: return "_kivrolen_cli_records";
        case Completion::Nothing: break;
    }
    return " ";
}

// The _arguments words of the options: "--name[what it does]:value:action".
std::string ZshArguments(const std::vector<CompletedOption>& options) {
    // Each word follows a line continuation, so the result can stand directly after "_arguments",
    // and a command without options adds nothing.
    std::string words;
    for (const CompletedOption& option : options) {
        std::string word = option.name + "[" + ZshDescription(option.description) + "]";
        // The value part is what makes zsh expect another word: --book becomes
        // "--book[...]:book:_files", while a flag ends at its closing bracket.
        if (option.takesValue) word += ":" + option.name.substr(2) + ":" + ZshAction(option.value);
        words += " \\\n        " + Quoted(word);
    }
    return words;
}

std::string ZshScript(const CompletedProgram& program) {
    // The outer _arguments only sorts out the state. The two colons in '*::argument' narrow $words
    // to the command and what follows it, which is why the later part can test $words[1] for the
    // command's name.
    std::string script =
        "#compdef kivrolen-cli\n"
        "# zsh completion for kivrolen-cli, made by \"kivrolen-cli completion zsh\"\n"
        "\n"
        "# The Locked Destinations of a book without a password.\n"
        "_kivrolen_cli_records() {\n"
        "    local -a names bookargs\n"
        "    [[ -n $_kivrolen_cli_book ]] && bookargs=(--book $_kivrolen_cli_book)\n"
        "    names=(${(f)\"$(kivrolen-cli $bookargs record-names 2>/dev/null)\"})\n"
        "    compadd -a names\n"
        "}\n"
        "\n"
        "_kivrolen-cli() {\n"
        "    local curcontext=$curcontext state line\n"
        "    local -A opt_args\n"
        "    _arguments -C" + ZshArguments(program.options) + " \\\n"
        "        '1:command:->command' \\\n"
        "        '*::argument:->argument'\n"
        "    case $state in\n"
        "    command)\n"
        "        local -a commands=(\n";
    for (const CompletedCommand& command : program.commands) {
        // _describe splits each entry at its first colon into the name and the summary, so a
        // command's name must not hold a colon.
        script += "            " + Quoted(command.name + ":" + command.summary) + "\n";
    }
    // The chosen book goes through _kivrolen_cli_book, from which _kivrolen_cli_records builds its
    // own --book argument.
    script +=
        "        )\n"
        "        _describe -t commands command commands ;;\n"
        "    argument)\n"
        "        _kivrolen_cli_book=${opt_args[--book]}\n"
        "        case $words[1] in\n";
    // Each command's branch makes a second _arguments call with its own options, and with an
    // operand only when there is something to offer for it.
    for (const CompletedCommand& command : program.commands) {
        script += "        " + command.name + ")\n            _arguments" + ZshArguments(command.options);
        if (command.operand != Completion::Nothing) {
            script += " \\\n        " + Quoted("1:operand:" + ZshAction(command.operand));
        }
        script += " ;;\n";
    }
    script +=
        "        esac ;;\n"
        "    esac\n"
        "}\n"
        "\n"
        "_kivrolen-cli \"$@\"\n";
    return script;
}

// The script first turns file names off for the whole program with "complete -c kivrolen-cli -f".
// Here -F turns them on again for one value, -r demands a value, and -x demands one without
// offering files.
std::string FishArguments(Completion kind) {
    switch (kind) {
        case Completion::File: return " -r -F";
        case Completion::Field: return " -x -a " + Quoted(FieldKeys());
        case Completion::Shell: return std::string(" -x -a ") + Quoted(Shells);
        // Quoted, so that fish runs the function when the user completes, not when the script is
        // loaded.
        case Completion::Record: return " -x -a '(__kivrolen_cli_records)'";
        case Completion::Nothing: break;
    }
    return "";
}

std::string FishScript(const CompletedProgram& program) {
    // The helper takes a --book only when a word follows it. For "kivrolen-cli --book b.dat" there
    // are 3 words and --book is number 2, so b.dat is used; as the last word it would be passed
    // over.
    std::string script =
        "# fish completion for kivrolen-cli, made by \"kivrolen-cli completion fish\"\n"
        "\n"
        "# The Locked Destinations of a book without a password.\n"
        "function __kivrolen_cli_records\n"
        "    set -l words (commandline -opc)\n"
        "    set -l book\n"
        "    for i in (seq (count $words))\n"
        "        if test \"$words[$i]\" = --book; and test $i -lt (count $words)\n"
        "            set book --book $words[(math $i + 1)]\n"
        "        end\n"
        "    end\n"
        "    kivrolen-cli $book record-names 2>/dev/null\n"
        "end\n"
        "\n"
        "complete -c kivrolen-cli -f\n";
    // These lines carry no condition, so the global options are offered both before and after a
    // command.
    for (const CompletedOption& option : program.options) {
        script += "complete -c kivrolen-cli -l " + option.name.substr(2) + " -d " + Quoted(option.description) +
                  (option.takesValue ? FishArguments(option.value) : "") + "\n";
    }
    for (const CompletedCommand& command : program.commands) {
        // The condition holds only until a command has been typed, so a second one is not offered.
        script += "complete -c kivrolen-cli -n __fish_use_subcommand -a " + command.name + " -d " +
                  Quoted(command.summary) + "\n";
        // Quoted because -n takes the test and the command's name as one argument.
        const std::string when = " -n " + Quoted("__fish_seen_subcommand_from " + command.name);
        for (const CompletedOption& option : command.options) {
            script += "complete -c kivrolen-cli" + when + " -l " + option.name.substr(2) + " -d " +
                      Quoted(option.description) + (option.takesValue ? FishArguments(option.value) : "") + "\n";
        }
        if (command.operand != Completion::Nothing) {
            // This line names no option, so for files the -r, which demands an option's value, is
            // left off.
            std::string operand = FishArguments(command.operand);
            if (command.operand == Completion::File) operand = " -F";
            script += "complete -c kivrolen-cli" + when + operand + "\n";
        }
    }
    return script;
}

// The walk happens when the command runs, after all groups have registered, so it sees their
// commands whatever group they came from. An unknown shell is wrong usage and prints no script.
int Script(Context& context, const CLI::App& program, const std::string& shell) {
    const CompletedProgram walked = Walk(program);
    if (shell == "bash") context.print(BashScript(walked));
    else if (shell == "zsh") context.print(ZshScript(walked));
    else if (shell == "fish") context.print(FishScript(walked));
    else return context.usage("there is no completion for \"" + shell + "\"; there is for " + Shells);
    return ExitDone;
}

// The Locked Destinations, one a line; nothing, and no prompt, for a book with a password.
int RecordNames(Context& context) {
    // beQuiet comes before open so that it covers the opening too. When that fails only the exit
    // status tells; the scripts get an empty list and offer nothing.
    auto session = context.session();
    session->beQuiet();
    if (!session->open(false)) return ExitFailure;
    const core::CardCollection& records = session->book().Records;
    for (int i = 0; i < records.Count(); ++i) {
        const std::string name = platform::StoredTextToUtf8(records.At(i).Field(core::LockedDestinationField));
        // An empty name gives nothing to complete. Skipping it here also keeps it from the number
        // test below, which would pass an empty text as all digits.
        if (name.empty()) continue;
        // A name that is a number picks by name only with "=".
        const bool number = name.find_first_not_of("0123456789") == std::string::npos;
        // For example, 1234 is printed as =1234, while 12a is printed as it stands.
        context.print((number ? "=" : "") + name + "\n");
    }
    return ExitDone;
}

}  // namespace

// The function to run holds the program by reference, which works because RunCommandLine keeps it
// until the command is done. The shell's name is shared, since the parser writes it after this
// function has returned.
void AddCompletionCommands(CommandSet& commands) {
    const CLI::App& program = commands.program();
    auto shell = std::make_shared<std::string>();
    CLI::App* completion = commands.add("completion", "print the completion script for bash, zsh or fish",
                                        [&program, shell](Context& c) { return Script(c, program, *shell); });
    // CompletionOf knows the name SHELL, so the scripts complete this command's own operand as
    // well.
    completion->add_option("SHELL", *shell, "bash, zsh or fish")->type_name("")->required();
    // For the scripts only: no group, so neither --help nor the scripts list it.
    commands.add("record-names", "", [](Context& c) { return RecordNames(c); })->group("");
}

}  // namespace cli
