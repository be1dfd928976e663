/*
 * Runs one kivrolen-cli command line, from its words to its exit status. RunCommandLine builds the
 * parser, lets the command groups register their commands with a function to run, parses, then
 * calls the chosen command's function with a Context. Buffered output is written by the Context's
 * flush at the very end, while failures and usage errors go to the error stream at once. The
 * program must be defined before the groups add to it, because CLI11 copies the formatter and the
 * fallthrough setting into a subcommand when it is created.
 */
#include "cli/commands.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "cli/command_set.h"
#include "core/data_file_format.h"
#include "reports/report_template.h"

namespace cli {

namespace {

constexpr const char* ProgramDescription =
    "Reads and changes a Kivrolen book. The book is PATH, by default \"DATA.dat\" in\n"
    "$KIVROLEN_BOOK_DIR, else in ~/Kivrolen: the book the kivrolen launcher opens. The\n"
    "options, pick lists and report templates are the files beside it; \"init\" makes a\n"
    "new book. A book with a password asks for it on the terminal, or reads it from the\n"
    "first line of standard input with --password-stdin. A record is given by its number\n"
    "in the book's order or by its Locked Destination. A command that changes the book\n"
    "refuses while Kivrolen is running, and saves as Kivrolen does, keeping the previous\n"
    "file as the backup.";

constexpr const char* ProgramFooter =
    "\"kivrolen-cli COMMAND --help\" shows a command's options.\n"
    "Exit status: 0 done, 1 a failure (told on standard error), 2 wrong usage.";

// The command groups; a new group's Add function goes here.
constexpr void (*CommandGroups[])(CommandSet&) = {
    AddBookCommands,
    AddRecordCommands,
    AddSecretCommands,
    AddAnalyzeCommands,
    AddGenerateCommands,
    AddReportCommands,
    AddExchangeCommands,
    AddKdbxCommands,
    AddMergeCommands,
    AddCompletionCommands,  // last: it walks the others
};

// Help as a manual page has it: the usage line first, then what the command does.
class HelpFormatter : public CLI::Formatter {
public:
    // Sub mode is a command shown inside its parent's expanded help; it keeps the library's own
    // layout.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        std::string description = make_description(app);
        if (!description.empty()) description = "\n" + description;
        return make_usage(app, std::move(name)) + description + make_positionals(app) + make_groups(app, mode) +
               make_subcommands(app, mode) + "\n" + make_footer(app);
    }
};

// The options write straight into global during the parse, so it must live at least as long as the
// program object.
void DefineProgram(CLI::App& program, GlobalOptions& global) {
    program.description(ProgramDescription);
    program.footer(ProgramFooter);
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->label("SUBCOMMAND", "COMMAND");
    formatter->label("Positionals", "Operands");
    formatter->column_width(26);
    program.formatter(formatter);
    // The global options are taken after the command's name too.
    program.fallthrough();
    program.add_option("--book", global.book, "the book (default: DATA.dat in $KIVROLEN_BOOK_DIR, else in ~/Kivrolen)")
        ->type_name("PATH");
    program.add_flag("--password-stdin", global.passwordStdin,
                     "read the book's password from the first line of standard input");
    program.set_version_flag("--version", "kivrolen-cli " KIV_VERSION, "print the program's version");
}

constexpr const char* GlobalOptionsNote =
    "The global options --book PATH and --password-stdin go before or after the command.";

void Write(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
}

}  // namespace

// An empty buffer succeeds without touching out_. The buffer is emptied even after a failed write,
// so the same text is not tried again.
bool Context::flush() {
    // The fflush counts as part of the write, since a full disk may show only when the stream's
    // own buffer goes out.
    const bool written = buffer_.empty() ||
                         (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) == buffer_.size() && std::fflush(out_) == 0);
    // Saved at once, because later library calls may change errno before the message is made.
    const int error = errno;
    buffer_.clear();
    if (!written) fail(std::string("cannot write to standard output: ") + std::strerror(error));
    return written;
}

// Answers ExitFailure so that a command can end with "return context.fail(...)"; a caller that
// only warns drops the result.
int Context::fail(const std::string& text) const {
    Write(err, "kivrolen-cli: " + text + "\n");
    return ExitFailure;
}

int Context::usage(const std::string& text) const {
    Write(err, "kivrolen-cli: " + text + "\nRun \"kivrolen-cli " + command + " --help\" for its usage.\n");
    return ExitUsage;
}

// Makes a new session on each call, so a command must keep the one it opened.
std::unique_ptr<BookSession> Context::session() {
    return std::make_unique<BookSession>(global.book, global.passwordStdin, err, finishedBooks_);
}

// This replaces the footer that CommandSet::add set, so the note on the global options is put back
// after the text.
void SetFooter(CLI::App& command, const std::string& text) {
    command.footer(text + "\n" + GlobalOptionsNote);
}

// The name "R" is also what completion goes by: CompletionOf turns it into record names.
CLI::Option* AddRecordOperand(CLI::App& command, std::string& record) {
    return command
        .add_option("R", record,
                    "the record: its number, or its Locked Destination (the whole of it, else a part only it "
                    "holds; =TEXT for one that is a number)")
        ->type_name("")
        ->required();
}

// The function is only stored here, so no command runs before the whole line has been parsed. The
// footer replaces the program's own, which a subcommand would otherwise inherit.
CLI::App* CommandSet::add(const std::string& name, const std::string& summary, CommandRun run) {
    CLI::App* command = program_.add_subcommand(name, summary);
    command->group("Commands");
    command->footer(GlobalOptionsNote);
    runs_.emplace_back(command, std::move(run));
    return command;
}

// Compares addresses, not names. RunCommandLine calls through the result without a null check, so
// a command has to be registered through add.
const CommandRun* CommandSet::runFor(const CLI::App* command) const {
    for (const auto& [app, run] : runs_) {
        if (app == command) return &run;
    }
    return nullptr;
}

int RunCommandLine(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
    CLI::App program("", "kivrolen-cli");
    GlobalOptions global;
    DefineProgram(program, global);
    CommandSet commands(program);
    for (auto addGroup : CommandGroups) addGroup(commands);

    // CLI11 takes the words of a vector from its back, so "export", "out.csv" goes in as
    // "out.csv", "export".
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    // Help and version are exceptions derived from ParseError; their handlers must come first, or
    // --help would end as wrong usage.
    try {
        program.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        Write(out, program.help());
        return ExitDone;
    } catch (const CLI::CallForVersion& version) {
        Write(out, std::string(version.what()) + "\n");
        return ExitDone;
    } catch (const CLI::ParseError& error) {
        // The commands recognised before the error shape the advice: after "export" it names
        // "kivrolen-cli export --help", with none "kivrolen-cli --help".
        const std::vector<CLI::App*> given = program.get_subcommands();
        const std::string command = given.empty() ? "" : given.front()->get_name() + " ";
        Write(err, "kivrolen-cli: " + std::string(error.what()) + "\nRun \"kivrolen-cli " + command +
                       "--help\" for " + (command.empty() ? "the commands" : "its usage") + ".\n");
        return ExitUsage;
    }
    const std::vector<CLI::App*> given = program.get_subcommands();
    if (given.empty()) {
        Write(err, program.help());
        return ExitUsage;
    }
    core::RegisterCoreStoredTypes();
    reports::RegisterReportStoredTypes();
    Context context(global, given.front()->get_name(), out, err);
    const int status = (*commands.runFor(given.front()))(context);
    // The process's end takes the books' memory back; held here to the end.
    static const auto* const finished = new std::vector<std::unique_ptr<core::CardFile>>(context.takeFinishedBooks());
    static_cast<void>(finished);
    // Lost output turns even a successful command into a failure.
    if (!context.flush()) return ExitFailure;
    return status;
}

}  // namespace cli
