// export, import: the book's records to and from other files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/command_set.h"
#include "cli/export_target.h"
#include "cli/kdbx_file.h"
#include "core/book_password.h"
#include "entry_aids/stored_date.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "platform/file_outcome.h"
#include "platform/stream.h"

namespace cli {

namespace {

// No CSV file worth importing comes near this size; a bigger one is not read into memory.
constexpr std::uintmax_t MostImportBytes = 256u << 20;

// The defaults stand when an option is not given. Export checks the format itself, so an unknown
// one is told as wrong usage there.
struct ExportOptions {
    std::string file;
    std::string format = "csv";
    std::string keyFile;
};

// Writes the records as CSV, or hands over to ExportKdbx. The target is checked against the book's
// path before anything is opened, for both formats, so a refused target ends the command with
// nothing read or written.
int Export(Context& context, const ExportOptions& options) {
    if (options.file != "-") {
        std::error_code error;
        const std::string target = std::filesystem::absolute(options.file, error).string();
        const std::unique_ptr<BookSession> book = context.session();  // the book's path, nothing read
        if (std::optional<std::string> refusal = ExportRefusal(target, book->path())) {
            return context.fail(*refusal);
        }
    }
    if (options.format == "kdbx") {
        if (options.file == "-") return context.usage("a KeePass database is written to a file, not to standard output");
        return ExportKdbx(context, options.file, options.keyFile);
    }
    if (options.format != "csv") return context.usage("the format is csv or kdbx");
    // A key file has no use in a CSV export, so giving one is an error rather than silently
    // ignored.
    if (!options.keyFile.empty()) return context.usage("--key-file goes with --format kdbx");
    auto session = context.session();
    const std::string& file = options.file;
    // The path as given is the caller's; the session moves to the book's directory.
    std::error_code error;
    const std::string target = file == "-" ? file : std::filesystem::absolute(file, error).string();
    if (!session->open(false)) return ExitFailure;
    // The whole text is made in memory before the target is created, so nothing is left half made
    // if the book cannot be opened.
    const std::string csv = exchange::ExportCsv(session->book().Records);
    if (target == "-") {
        context.print(csv);
        return ExitDone;
    }
    // The passwords stand in the clear: the file is the user's alone, whatever it was.
    platform::OutStream out;
    // Each step runs only if the one before it succeeded, and the export counts as done only after
    // the commit.
    if (!out.create(target, platform::OutStream::Mode::Private) || !out.writeBytes(csv.data(), csv.size()) ||
        !out.commit()) {
        // The reason is taken from the stream before discard drops what was written.
        const std::string reason = platform::Describe(platform::WriteOutcome(target, out, false));
        out.discard();
        return context.fail(reason);
    }
    return ExitDone;
}

}  // namespace

// The last part of an import, with the book open and the plan already cleared of records the book
// holds. It stands outside the unnamed namespace, so other source files can call it too.
int ApplyPlan(Context& context, BookSession& session, const exchange::ImportPlan& plan, bool apply) {
    const int count = session.book().Records.Count();
    // Checked before the dry run's answer, so a run without --apply also tells when there is no
    // room. If the limit were 1000, a book of 990 could take 10 more records, and a plan of 11
    // would be refused whole.
    if (count + static_cast<int>(plan.records.size()) > core::CardCollection::MaxCount) {
        return context.fail("the book cannot take " + std::to_string(plan.records.size()) + " more records: it holds " +
                            std::to_string(count) + " of " + std::to_string(core::CardCollection::MaxCount));
    }
    // Refused records make the run a failure, even when the others come in.
    const int status = plan.refused.empty() ? ExitDone : ExitFailure;
    if (!apply) {
        context.print("The book is unchanged; run again with --apply to add the records.\n");
        return status;
    }
    // Returns before the save, so a run with nothing to add does not rewrite the book. Refused
    // records still make it a failure.
    if (plan.records.empty()) {
        context.print("Nothing to add: the book holds every record already; it is unchanged\n");
        return status;
    }
    const std::optional<std::size_t> added = exchange::ApplyImport(session.book(), plan);
    // With no result from ApplyImport the save is not tried, and the count is printed only once
    // the book is saved.
    if (!added || !session.save()) return ExitFailure;
    context.print("Added " + std::to_string(*added) + " records to " + session.path() + "\n");
    // Only a warning: the result of fail is dropped, and the exit status stays as the refused
    // records set it.
    if (!core::BookPassword().PasswordRequired) {
        context.fail("the book has no password: its records are only scrambled, not encrypted; "
                     "\"kivrolen-cli passwd\" gives it one");
    }
    return status;
}

namespace {

// Unless --apply is given, an import only shows what it would do.
struct ImportOptions {
    std::string file;
    bool apply = false;
    std::string keyFile;
};

// The file's bytes, or standard input's for "-"; none, told, when they cannot be had.
std::optional<std::string> ImportBytes(Context& context, const std::string& file) {
    if (file == "-") {
        std::string bytes;
        char chunk[65536];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
            bytes.append(chunk, n);
            // The length of standard input is not known beforehand, so it is checked as it grows.
            // The limit is 256 times 1048576, or 268435456 bytes, and at most one chunk of 65536
            // goes past it before the reading stops.
            if (bytes.size() > MostImportBytes) {
                context.fail("standard input is too large to be a CSV export");
                return std::nullopt;
            }
        }
        // fread answers 0 both at the end and on an error; without this test a broken input would
        // pass for a shorter file.
        if (std::ferror(stdin)) {
            context.fail(std::string("cannot read standard input: ") + std::strerror(errno));
            return std::nullopt;
        }
        return bytes;
    }
    platform::InStream in;
    if (!in.open(file)) {
        context.fail("cannot read " + file + ": " + platform::ReasonText(in.error()));
        return std::nullopt;
    }
    // A file tells its size, so a too large one is refused before any of it is read.
    if (in.size() > MostImportBytes) {
        context.fail(file + " is too large to be a CSV export");
        return std::nullopt;
    }
    std::string bytes;
    if (!in.readBytes(static_cast<std::size_t>(in.size()), bytes)) {
        context.fail("cannot read " + file + ": " + platform::ReasonText(EIO));
        return std::nullopt;
    }
    return bytes;
}

// Plans an import, shows it and leaves the adding to ApplyPlan. The CSV is read and parsed before
// the book is opened, so a bad file ends the command with the book untouched. That order also
// matters for a relative file name, since opening the session moves to the book's directory.
int Import(Context& context, const ImportOptions& options) {
    const std::string& file = options.file;
    const bool piped = file == "-";
    // Both would read the same stream, and each would take bytes meant for the other.
    if (piped && context.global.passwordStdin) {
        return context.usage("standard input cannot hold both the file and the book's password");
    }
    // A KeePass database is recognised only by its file name here; piped input goes on as text and
    // is told apart below.
    if (!piped && IsKdbxFile(file)) return ImportKdbx(context, file, options.keyFile, options.apply);
    if (!options.keyFile.empty()) return context.usage("--key-file goes with a KeePass database");
    std::optional<std::string> bytes = ImportBytes(context, file);
    if (!bytes) return ExitFailure;
    const std::string name = piped ? "standard input" : file;
    // An empty answer means the bytes may be CSV. The two hints depend on the exact words of the
    // answer, so a change to those words in NotCsvReason loses them.
    if (std::string looks = exchange::NotCsvReason(*bytes); !looks.empty()) {
        return context.fail(name + " holds " + looks + ", not a CSV export" +
                            (looks == "a KeePass database" ? "; give its file name instead of -" : "") +
                            (looks == "UTF-16 text" ? "; save the export as UTF-8" : ""));
    }
    exchange::ImportOutcome outcome = exchange::PlanImport(*bytes, entry_aids::TodayAsStoredDate());
    if (!outcome.plan) return context.fail(name + ": " + outcome.error);
    exchange::ImportPlan& plan = *outcome.plan;
    // The dry run reads the book too: what it holds already and what it has room for.
    auto session = context.session();
    if (!session->open(options.apply)) return ExitFailure;
    // Must come before the counts and the list, and before ApplyPlan, because all of them take
    // plan.records as what is still to be added.
    exchange::SkipRecordsInBook(plan, session->book().Records);
    // With 3 new records, 2 known ones and 1 refused, the line ends in "3 to add, 2 already in the
    // book, 1 refused". With --apply the 3 are added, yet the exit status is 1.
    context.print(std::string(exchange::DialectName(plan.dialect)) + " CSV export: " +
                  std::to_string(plan.records.size()) + " to add, " + std::to_string(plan.alreadyInBook.size()) +
                  " already in the book, " + std::to_string(plan.refused.size()) + " refused\n");
    // The lists are printed with and without --apply, so the dry run shows the same lines as the
    // real one.
    for (const exchange::ImportedRecord& record : plan.records) {
        context.print("add     line " + std::to_string(record.line) + ": " +
                      record.fields[core::LockedDestinationField] +
                      (record.addedLinesDropped ? " (without the other columns' lines: the Notes are full)" : "") +
                      "\n");
    }
    for (int line : plan.alreadyInBook) context.print("skip    line " + std::to_string(line) + ": already in the book\n");
    for (const exchange::RefusedRecord& refused : plan.refused) {
        context.print("refuse  line " + std::to_string(refused.line) + ": " + refused.reason + "\n");
    }
    return ApplyPlan(context, *session, plan, options.apply);
}

}  // namespace

// Each command shares its options object between the parser, which fills it after this function
// has returned, and the function that runs later; a local variable would be gone by then.
void AddExchangeCommands(CommandSet& commands) {
    {
        auto options = std::make_shared<ExportOptions>();
        CLI::App* exportCommand = commands.add("export",
                                               "write every record to a CSV file (\"-\": standard output) or a "
                                               "KeePass database",
                                               [options](Context& c) { return Export(c, *options); });
        // The name FILE makes the completion scripts offer file names for this operand.
        exportCommand->add_option("FILE", options->file, "the file to write, or - for standard output")
            ->type_name("")
            ->required();
        exportCommand->add_option("--format", options->format,
                                  "csv (the default), or kdbx: a KeePass database (KDBX 4) that KeePassXC and the "
                                  "phone apps open, its password asked (\"Password for FILE: \", twice)")
            ->type_name("FORMAT");
        exportCommand->add_option("--key-file", options->keyFile, "with kdbx: a key file the database needs as well")
            ->type_name("K");
    }
    {
        auto options = std::make_shared<ImportOptions>();
        CLI::App* import = commands.add("import", "bring in the records of a CSV file or a KeePass database",
                                        [options](Context& c) { return Import(c, *options); });
        import->add_option("FILE", options->file,
                           "Kivrolen's own export, a CSV export of KeePassXC or Bitwarden (- reads it from standard "
                           "input), or a KeePass database (.kdbx, its password asked)")
            ->type_name("")
            ->required();
        import->add_flag("--apply", options->apply,
                         "add them to the book (without it, only show what would be added, skipped and refused)");
        // Set through SetFooter so that the note on the global options stays below this text.
        SetFooter(*import, "Records the book holds already are skipped. Exit status 1 when a record is refused (with\n"
                           "--apply the others are added).");
        import->add_option("--key-file", options->keyFile, "the KeePass database's key file")->type_name("K");
    }
}

}  // namespace cli
