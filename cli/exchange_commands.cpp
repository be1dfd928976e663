// export, import: the book's records to and from other files.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/command_set.h"
#include "cli/export_target.h"
#include "cli/kdbx_file.h"
#include "entry_aids/stored_date.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "platform/stream.h"

namespace cli {

namespace {

// No CSV file worth importing comes near this size; a bigger one is not read into memory.
constexpr std::uintmax_t MostImportBytes = 256u << 20;

struct ExportOptions {
    std::string file;
    std::string format = "csv";
    std::string keyFile;
};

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
    if (!options.keyFile.empty()) return context.usage("--key-file goes with --format kdbx");
    auto session = context.session();
    const std::string& file = options.file;
    // The path as given is the caller's; the session moves to the book's directory.
    std::error_code error;
    const std::string target = file == "-" ? file : std::filesystem::absolute(file, error).string();
    if (!session->open(false)) return ExitFailure;
    const std::string csv = exchange::ExportCsv(session->book().Records);
    if (target == "-") {
        context.print(csv);
        return ExitDone;
    }
    // The passwords stand in the clear: the file is the user's alone, whatever it was.
    platform::OutStream out;
    if (!out.create(target, platform::OutStream::Mode::Private) || !out.writeBytes(csv.data(), csv.size()) ||
        !out.commit()) {
        out.discard();
        return context.fail("could not write " + target);
    }
    return ExitDone;
}

struct ImportOptions {
    std::string file;
    bool apply = false;
    std::string keyFile;
};

int Import(Context& context, const ImportOptions& options) {
    const std::string& file = options.file;
    if (IsKdbxFile(file)) return ImportKdbx(context, file, options.keyFile, options.apply);
    if (!options.keyFile.empty()) return context.usage("--key-file goes with a KeePass database");
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return context.fail("cannot read " + file + ": " + error.message());
    if (size > MostImportBytes) return context.fail(file + " is too large to be a CSV export");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return context.fail("cannot read " + file);
    const exchange::ImportOutcome outcome = exchange::PlanImport(bytes, entry_aids::TodayAsStoredDate());
    if (!outcome.plan) return context.fail(file + ": " + outcome.error);
    const exchange::ImportPlan& plan = *outcome.plan;
    context.print(std::string(exchange::DialectName(plan.dialect)) + " CSV export: " +
                  std::to_string(plan.records.size()) + " to add, " + std::to_string(plan.refused.size()) +
                  " refused\n");
    for (const exchange::ImportedRecord& record : plan.records) {
        context.print("add     line " + std::to_string(record.line) + ": " +
                      record.fields[core::LockedDestinationField] + "\n");
    }
    for (const exchange::RefusedRecord& refused : plan.refused) {
        context.print("refuse  line " + std::to_string(refused.line) + ": " + refused.reason + "\n");
    }
    if (!options.apply) {
        context.print("The book is unchanged; run again with --apply to add the records.\n");
        return ExitDone;
    }
    auto session = context.session();
    if (!session->open(true)) return ExitFailure;
    const std::optional<std::size_t> added = exchange::ApplyImport(session->book(), plan);
    if (!added) {
        return context.fail("the book cannot take " + std::to_string(plan.records.size()) +
                            " more records: it holds " + std::to_string(session->book().Records.Count()) +
                            " of " + std::to_string(core::CardCollection::MaxCount));
    }
    if (*added == 0) {
        context.print("The book already holds every record of " + file + "; it is unchanged.\n");
        return ExitDone;
    }
    if (!session->save()) return ExitFailure;
    context.print("Added " + std::to_string(*added) + " records to " + session->path() + "\n");
    return ExitDone;
}

}  // namespace

void AddExchangeCommands(CommandSet& commands) {
    {
        auto options = std::make_shared<ExportOptions>();
        CLI::App* exportCommand = commands.add("export",
                                               "write every record to a CSV file (\"-\": standard output) or a "
                                               "KeePass database",
                                               [options](Context& c) { return Export(c, *options); });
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
                           "Kivrolen's own export, a CSV export of KeePassXC or Bitwarden, or a KeePass database "
                           "(.kdbx, its password asked)")
            ->type_name("")
            ->required();
        import->add_flag("--apply", options->apply,
                         "add them to the book (without it, only show what would be added and refused)");
        import->add_option("--key-file", options->keyFile, "the KeePass database's key file")->type_name("K");
    }
}

}  // namespace cli
