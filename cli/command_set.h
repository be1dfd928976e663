#pragma once
// Every command is defined once: its CLI11 subcommand (operands, options, --help and
// usage errors) and the function that runs it. A command group's file adds its
// commands in one Add...Commands function; commands.cpp lists the groups.
//
// Adding a command: in its group's file, keep its options in a struct held by a
// shared_ptr, call `commands.add(name, summary, run)` with a `run` that captures that
// pointer, then declare the operands and options on the CLI::App it answers.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/book_session.h"

namespace exchange {
struct ImportPlan;
}

namespace cli {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// The options every command takes, before or after its name.
struct GlobalOptions {
    std::string book;  // --book, empty for the default
    bool passwordStdin = false;
};

// What a running command writes to and reads from.
class Context {
public:
    Context(const GlobalOptions& globalOptions, std::string commandName, std::FILE* outStream, std::FILE* errStream)
        : global(globalOptions), command(std::move(commandName)), err(errStream), out_(outStream) {}

    const GlobalOptions& global;
    const std::string command;
    std::FILE* const err;

    // Standard output is gathered and written once, at the end or at flush().
    void print(std::string_view text) { buffer_.append(text); }
    // What was printed so far, for output appended in place.
    std::string& output() { return buffer_; }
    // Writes what was printed; false, told with the system's reason, when it could not.
    bool flush();
    int fail(const std::string& text) const;
    int usage(const std::string& text) const;
    std::unique_ptr<BookSession> session();
    // The books of the sessions that ended (see BookSession).
    std::vector<std::unique_ptr<core::CardFile>> takeFinishedBooks() { return std::move(finishedBooks_); }

private:
    std::FILE* out_;
    std::string buffer_;
    std::vector<std::unique_ptr<core::CardFile>> finishedBooks_;
};

using CommandRun = std::function<int(Context&)>;

// A command's text after its options, followed by where the global options go.
void SetFooter(CLI::App& command, const std::string& text);
// The record operand R of a command that works on one record.
CLI::Option* AddRecordOperand(CLI::App& command, std::string& record);

class CommandSet {
public:
    explicit CommandSet(CLI::App& program) : program_(program) {}

    // A new command; `run` runs it when it is the one given.
    CLI::App* add(const std::string& name, const std::string& summary, CommandRun run);
    // The run of the command given, or none.
    const CommandRun* runFor(const CLI::App* command) const;
    CLI::App& program() { return program_; }

private:
    CLI::App& program_;
    std::vector<std::pair<CLI::App*, CommandRun>> runs_;
};

// After the plan of an import was shown: refuses it when the book has no room, else
// adds its records with `apply`. Exit status 1 when the plan refused any record; the
// user is told when the book holds them only scrambled.
int ApplyPlan(Context& context, BookSession& session, const exchange::ImportPlan& plan, bool apply);

// The command groups, one file each.
void AddBookCommands(CommandSet& commands);      // init, passwd
void AddRecordCommands(CommandSet& commands);    // ls, search, show, add, edit, rm
void AddGenerateCommands(CommandSet& commands);  // generate
void AddReportCommands(CommandSet& commands);    // report
void AddSecretCommands(CommandSet& commands);    // totp, clip
void AddAnalyzeCommands(CommandSet& commands);   // analyze
void AddExchangeCommands(CommandSet& commands);  // export, import
void AddKdbxCommands(CommandSet& commands);      // sync
void AddMergeCommands(CommandSet& commands);     // merge
void AddCompletionCommands(CommandSet& commands);  // completion (and record-names for it)

}  // namespace cli
