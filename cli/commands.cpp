#include "cli/commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <system_error>

#include "cli/arguments.h"
#include "cli/book_session.h"
#include "cli/record_output.h"
#include "cli/terminal.h"
#include "core/book_options.h"
#include "core/data_file_format.h"
#include "core/ordering.h"
#include "core/print_field_set.h"
#include "entry_aids/password_generator.h"
#include "entry_aids/pick_list.h"
#include "entry_aids/stored_date.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "exchange/record_check.h"
#include "finding/filters.h"
#include "finding/search.h"
#include "platform/stream.h"
#include "platform/text_codec.h"
#include "reports/report_builder.h"
#include "reports/report_file.h"
#include "reports/report_template.h"

namespace cli {

namespace {

// The text report's lines wrap at this many characters.
constexpr int ReportLineWidth = 80;
// No CSV file worth importing comes near this size; a bigger one is not read into memory.
constexpr std::uintmax_t MostImportBytes = 256u << 20;

const char* const FieldOptionsHelp =
    "  --date DATE            the Date, in the display format of the options (default: today)\n"
    "  --destination TEXT     the Locked Destination\n"
    "  --type TEXT            the Type\n"
    "  --category TEXT        the User Category\n"
    "  --user TEXT            the User Name\n"
    "  --password1 TEXT       Password 1 (likewise --password2, --password3); \"-\" asks for it\n"
    "                         on the terminal without echo\n"
    "  --expiry TEXT          the Expiry\n"
    "  --notes TEXT           the Notes\n";

const std::vector<const char*> FieldOptions = {"date",      "destination", "type",   "category", "user",
                                               "password1", "password2",   "password3", "expiry", "notes"};

const std::vector<CommandSyntax>& Commands() {
    static const std::vector<CommandSyntax> commands = {
        {"ls", "", 0, 0, {"json"}, {"sort", "type", "category"}, "list the records",
         "  --sort FIELD           list in the order of date, destination, type, category, user,\n"
         "                         password1 or expiry (the numbers stay the book's)\n"
         "  --type TEXT            only records of this Type (repeat for more; \"Unknown\" stands\n"
         "                         for an empty Type)\n"
         "  --category TEXT        only records of this User Category (likewise)\n"
         "  --json                 a JSON array for scripts\n"},
        {"search", "TEXT", 1, 1, {"json"}, {"field"}, "list the records that hold a text",
         "  --field FIELD          look only in this field (default: every field)\n"
         "  --json                 a JSON array for scripts\n"
         "Letters a to z match in either case, as in the Search dialog.\n"},
        {"show", "N", 1, 1, {"json", "show-passwords"}, {}, "show every field of record N",
         "  --show-passwords       show the passwords instead of ********; without it --json\n"
         "                         leaves the password keys out\n"
         "  --json                 a JSON object for scripts (the Date in its stored form YY/MM/DD)\n"},
        {"add", "", 0, 0, {}, FieldOptions, "add a record", FieldOptionsHelp},
        {"edit", "N", 1, 1, {}, FieldOptions, "change fields of record N (an empty value empties the field)",
         FieldOptionsHelp},
        {"rm", "N", 1, 1, {}, {}, "remove record N", ""},
        {"generate", "", 0, 0, {}, {"count", "length", "set"}, "make random passwords",
         "  --count N              1, 5 or 10 passwords (default 1)\n"
         "  --length N             1 to 20 characters (default 10)\n"
         "  --set SET              upper (A-Z, the default), letters (A-Z,a-z), alnum (A-Z,a-z,0-9)\n"
         "                         or printable (!-~ and the space)\n"},
        {"report", "", 0, 0, {}, {"template"}, "write the text report to standard output",
         "  --template NAME        the options of this template of \"data.rpt\" (default: every\n"
         "                         field, with field names, in rows)\n"},
        {"export", "FILE", 1, 1, {}, {"format"}, "write every record to a CSV file (\"-\": standard output)",
         "  --format csv           the only format, and the default\n"},
        {"import", "FILE", 1, 1, {"apply"}, {}, "bring in the records of a CSV file",
         "  --apply                add them to the book (without it, only show what would be\n"
         "                         added and refused)\n"
         "Reads Kivrolen's own export and the CSV exports of KeePassXC and Bitwarden.\n"},
    };
    return commands;
}

struct Context {
    const Arguments& arguments;
    std::FILE* out;
    std::FILE* err;

    void print(const std::string& text) const { std::fputs(text.c_str(), out); }
    int fail(const std::string& text) const {
        std::fputs(("kivrolen-cli: " + text + "\n").c_str(), err);
        return ExitFailure;
    }
    int usage(const std::string& text) const {
        std::fputs(("kivrolen-cli: " + text + "\nRun \"kivrolen-cli " + arguments.command +
                    " --help\" for its usage.\n")
                       .c_str(),
                   err);
        return ExitUsage;
    }
    std::unique_ptr<BookSession> session() const {
        return std::make_unique<BookSession>(arguments.book, arguments.passwordStdin, err);
    }
};

// Opens the book and answers the index of record N, the operand (numbered from 1).
// None, with `status` set, when the book cannot be opened or has no such record.
std::optional<int> OpenAtRecord(const Context& context, BookSession& session, bool forChange, int& status) {
    if (!session.open(forChange)) {
        status = ExitFailure;
        return std::nullopt;
    }
    const core::CardFile& book = session.book();
    const std::string& text = context.arguments.operands.front();
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        status = context.usage("\"" + text + "\" is not a record number");
        return std::nullopt;
    }
    const int number = std::stoi(text);
    if (number < 1 || number > book.Records.Count()) {
        status = context.fail("there is no record " + text + " (the book holds " +
                              std::to_string(book.Records.Count()) + ")");
        return std::nullopt;
    }
    return number - 1;
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i) json += (i > 0 ? "," : "") + items[i];
    return json + "]\n";
}

int PrintSummaries(const Context& context, const core::CardFile& book, const std::vector<int>& indexes) {
    std::vector<std::string> json;
    for (int index : indexes) {
        if (context.arguments.flag("json")) json.push_back(SummaryJson(index + 1, book.Records.At(index)));
        else context.print(SummaryLine(index + 1, book.Records.At(index)));
    }
    if (context.arguments.flag("json")) context.print(JsonArray(json));
    return ExitDone;
}

int List(const Context& context) {
    const Arguments& arguments = context.arguments;
    std::optional<int> sortField;
    if (std::optional<std::string> name = arguments.option("sort")) {
        sortField = FieldByName(*name);
        constexpr int sortable[] = {0, 1, 2, 3, 4, 5, 8};
        if (!sortField || std::find(std::begin(sortable), std::end(sortable), *sortField) == std::end(sortable)) {
            return context.usage("cannot sort by \"" + *name + "\"");
        }
    }
    auto session = context.session();
    if (!session->open(false)) return ExitFailure;
    const core::CardFile& book = session->book();
    const std::vector<std::string> typeValues = arguments.values("type");
    const std::vector<std::string> categoryValues = arguments.values("category");
    const std::set<std::string> types(typeValues.begin(), typeValues.end());
    const std::set<std::string> categories(categoryValues.begin(), categoryValues.end());
    auto passes = [](const std::set<std::string>& wanted, const std::string& value) {
        return wanted.empty() || wanted.count(value.empty() ? finding::UnknownFilterText : value) > 0;
    };
    std::vector<int> indexes;
    for (int i = 0; i < book.Records.Count(); ++i) {
        const core::CardRecord& record = book.Records.At(i);
        if (passes(types, record.Field(core::TypeField)) && passes(categories, record.Field(core::CategoryField))) {
            indexes.push_back(i);
        }
    }
    if (sortField) {
        // As the book would order itself by that field alone: equal texts keep their order.
        std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            return core::CompareTexts(book.Records.At(a).Field(*sortField), book.Records.At(b).Field(*sortField)) < 0;
        });
    }
    return PrintSummaries(context, book, indexes);
}

int Search(const Context& context) {
    const std::string& text = context.arguments.operands.front();
    if (text.empty()) return context.usage("No text specified!");
    if (platform::CharacterCount(text) > finding::SearchTextLimit) {
        return context.usage("the text is longer than " + std::to_string(finding::SearchTextLimit) + " characters");
    }
    int from = 0, to = core::CardFieldCount - 1;
    if (std::optional<std::string> name = context.arguments.option("field")) {
        std::optional<int> field = FieldByName(*name);
        if (!field) return context.usage("there is no field \"" + *name + "\"");
        from = to = *field;
    }
    auto session = context.session();
    if (!session->open(false)) return ExitFailure;
    const core::CardFile& book = session->book();
    std::vector<int> indexes;
    for (int i = 0; i < book.Records.Count(); ++i) {
        for (int field = from; field <= to; ++field) {
            if (finding::FindIgnoringCase(book.Records.At(i).Field(field), text) >= 0) {
                indexes.push_back(i);
                break;
            }
        }
    }
    if (indexes.empty()) return context.fail("Text not found: \"" + text + "\"");
    return PrintSummaries(context, book, indexes);
}

int Show(const Context& context) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, false, status);
    if (!index) return status;
    const core::CardRecord& record = session->book().Records.At(*index);
    const bool passwords = context.arguments.flag("show-passwords");
    if (context.arguments.flag("json")) context.print(RecordJson(*index + 1, record, passwords) + "\n");
    else context.print(RecordText(*index + 1, record, passwords));
    return ExitDone;
}

// The display format of the options, in which --date is typed.
const char* DisplayDateForm() {
    switch (core::CurrentOptions().DateFormat) {
        case 0: return "YY/MM/DD";
        case 2: return "DD/MM/YY";
        default: break;
    }
    return "MM/DD/YY";
}

// Fills `fields` from the field options given; false (told) when a value cannot be taken.
// The book's options must be loaded: they give the form of the Date.
bool TakeFieldOptions(const Context& context, exchange::RecordFields& fields, int& status) {
    for (int field = 0; field < core::CardFieldCount; ++field) {
        std::optional<std::string> value = context.arguments.option(FieldKey(field));
        if (!value) continue;
        std::string& target = fields[static_cast<std::size_t>(field)];
        if (IsPasswordField(field) && *value == "-") {
            std::optional<core::SecureText> typed = ReadSecretFromTerminal((core::FieldName(field) + ": ").c_str());
            if (!typed) {
                status = context.fail("no terminal to type " + core::FieldName(field) + " on");
                return false;
            }
            target.assign(typed->view());
            continue;
        }
        target = field == core::NotesField ? exchange::NotesWithBookLineBreaks(*value) : *value;
        if (field != core::DateField) continue;
        entry_aids::DateToStorage(target);
        if (!target.empty() && !exchange::IsStoredDate(target)) {
            status = context.fail("Date \"" + *value + "\" is not a date in the form " + DisplayDateForm());
            return false;
        }
    }
    if (fields[core::DateField].empty()) {
        status = context.usage("a record needs a Date");
        return false;
    }
    std::string problem = exchange::RecordProblem(fields);
    if (!problem.empty()) {
        status = context.fail(problem);
        return false;
    }
    return true;
}

// Puts the record, holding `fields`, into the book at its ordered place, as the detail
// pages do, and lets the pick lists learn its Type and Category. A record taken out of
// the book keeps its serial number, and so its place among records of equal keys.
// Answers its new number.
int Store(core::CardFile& book, std::unique_ptr<core::CardRecord> record, const exchange::RecordFields& fields) {
    record->Fields.assign(fields.begin(), fields.end());
    const core::CardRecord* stored = record.get();
    book.Insert(record);
    entry_aids::LearnPickListValue(1, fields[core::TypeField]);
    entry_aids::LearnPickListValue(2, fields[core::CategoryField]);
    return book.IndexOfRecord(stored) + 1;
}

int Add(const Context& context) {
    exchange::RecordFields fields;
    fields[core::DateField] = entry_aids::TodayAsStoredDate();
    auto session = context.session();
    if (!session->open(true)) return ExitFailure;
    int status = ExitDone;
    if (!TakeFieldOptions(context, fields, status)) return status;
    core::CardFile& book = session->book();
    if (book.Records.Full()) return context.fail("the book is full: it holds " + std::to_string(book.Records.Count()) + " records");
    const int number = Store(book, std::make_unique<core::CardRecord>(), fields);
    if (!session->save()) return ExitFailure;
    context.print("Added record " + std::to_string(number) + "\n");
    return ExitDone;
}

int Edit(const Context& context) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, true, status);
    core::CardFile& book = session->book();
    if (!index) return status;
    exchange::RecordFields fields;
    for (int field = 0; field < core::CardFieldCount; ++field) {
        fields[static_cast<std::size_t>(field)] = book.Records.At(*index).Field(field);
    }
    const exchange::RecordFields stored = fields;
    if (!TakeFieldOptions(context, fields, status)) return status;
    if (fields == stored) {
        context.print("Record " + context.arguments.operands.front() + " is unchanged\n");
        return ExitDone;
    }
    const int number = Store(book, book.Records.Remove(*index), fields);
    if (!session->save()) return ExitFailure;
    context.print("Changed record " + context.arguments.operands.front() + ", now record " + std::to_string(number) + "\n");
    return ExitDone;
}

int Remove(const Context& context) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, true, status);
    core::CardFile& book = session->book();
    if (!index) return status;
    const std::string destination = book.Records.At(*index).Field(core::LockedDestinationField);
    book.Records.Free(*index);
    if (!session->save()) return ExitFailure;
    context.print("Removed record " + context.arguments.operands.front() + " (" + destination + ")\n");
    return ExitDone;
}

int Generate(const Context& context) {
    const Arguments& arguments = context.arguments;
    int count = 1;
    if (std::optional<std::string> text = arguments.option("count")) {
        if (*text != "1" && *text != "5" && *text != "10") return context.usage("the count is 1, 5 or 10");
        count = std::stoi(*text);
    }
    int length = 10;
    if (std::optional<std::string> text = arguments.option("length")) {
        std::optional<int> parsed = entry_aids::PasswordLengthFrom(*text);
        if (!parsed) {
            return context.usage("Value is not in the range " + std::to_string(entry_aids::MinPasswordLength) + " to " +
                                 std::to_string(entry_aids::MaxPasswordLength) + ".");
        }
        length = *parsed;
    }
    entry_aids::CharacterSet set = entry_aids::CharacterSet::UpperCase;
    if (std::optional<std::string> name = arguments.option("set")) {
        const std::pair<const char*, entry_aids::CharacterSet> sets[] = {
            {"upper", entry_aids::CharacterSet::UpperCase},
            {"letters", entry_aids::CharacterSet::Letters},
            {"alnum", entry_aids::CharacterSet::LettersAndDigits},
            {"printable", entry_aids::CharacterSet::Printable}};
        auto found = std::find_if(std::begin(sets), std::end(sets), [&](const auto& s) { return *name == s.first; });
        if (found == std::end(sets)) return context.usage("there is no character set \"" + *name + "\"");
        set = found->second;
    }
    std::optional<std::vector<std::string>> passwords = entry_aids::GeneratePasswords(count, set, length);
    if (!passwords) return context.fail("the system's random source cannot be used");
    for (const std::string& password : *passwords) context.print(password + "\n");
    return ExitDone;
}

int Report(const Context& context) {
    auto session = context.session();
    if (!session->open(false)) return ExitFailure;
    reports::PrintSettings settings;
    if (std::optional<std::string> name = context.arguments.option("template")) {
        const platform::FileReading<reports::ReportTemplateList> read = reports::LoadReportTemplates();
        const reports::ReportTemplateList& templates = read.value;
        std::optional<std::size_t> found = templates.find(*name);
        if (!found && read.outcome.failed()) return context.fail(platform::Describe(read.outcome));
        if (!found) return context.fail("there is no report template \"" + *name + "\" in data.rpt");
        settings.options = templates[*found].options;
        settings.groupByField = templates[*found].groupByField;
        settings.orderByField = templates[*found].orderByField;
    }
    core::SetPrintFieldSet(reports::PrintedFields(settings.options));
    reports::ReportLayout layout;
    layout.options = settings.options;
    layout.groupByField = settings.groupByField;
    layout.orderByField = settings.orderByField;
    layout.separatePages = settings.options[reports::SeparatePagesWord] == 1;
    if (settings.groupByField == reports::GroupByType || settings.groupByField == reports::GroupByCategory) {
        layout.groups = entry_aids::PickListNumber(settings.groupByField == reports::GroupByType ? 1 : 2).selectedItems;
    }
    std::array<bool, 10> checked{};
    for (std::size_t field = 0; field < checked.size(); ++field) checked[field] = settings.options[field] == 1;
    reports::ColumnCheckResult columns = reports::BuildColumnList(checked, 1, 0);
    if (columns.status == reports::ColumnCheck::NoField) return context.fail(reports::SelectOneFieldMessage);
    layout.columnList = std::move(columns.columns);
    layout.pageWidth = ReportLineWidth;
    layout.width = [](std::string_view text) { return static_cast<int>(platform::CharacterCount(text)); };
    const core::CardFile& book = session->book();
    std::vector<const core::CardRecord*> records;
    for (int i = 0; i < book.Records.Count(); ++i) records.push_back(&book.Records.At(i));
    records = reports::ReportOrder(std::move(records), settings.groupByField, settings.orderByField);
    context.print(reports::ReportText(reports::BuildBookReport(records, layout)));
    return ExitDone;
}

int Export(const Context& context) {
    if (std::optional<std::string> format = context.arguments.option("format"); format && *format != "csv") {
        return context.usage("the only format is csv");
    }
    auto session = context.session();
    const std::string& file = context.arguments.operands.front();
    // The path as given is the caller's; the session moves to the book's directory.
    std::error_code error;
    const std::string target = file == "-" ? file : std::filesystem::absolute(file, error).string();
    if (!session->open(false)) return ExitFailure;
    const std::string csv = exchange::ExportCsv(session->book().Records);
    if (target == "-") {
        context.print(csv);
        return ExitDone;
    }
    platform::OutStream out;
    if (!out.create(target) || !out.writeBytes(csv.data(), csv.size()) || !out.commit()) {
        out.discard();
        return context.fail("could not write " + target);
    }
    return ExitDone;
}

int Import(const Context& context) {
    const std::string& file = context.arguments.operands.front();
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
    if (!context.arguments.flag("apply")) {
        context.print("The book is unchanged; run again with --apply to add the records.\n");
        return ExitDone;
    }
    auto session = context.session();
    if (!session->open(true)) return ExitFailure;
    if (!exchange::ApplyImport(session->book(), plan)) {
        return context.fail("the book cannot take " + std::to_string(plan.records.size()) +
                            " more records: it holds " + std::to_string(session->book().Records.Count()) +
                            " of " + std::to_string(core::CardCollection::MaxCount));
    }
    if (!session->save()) return ExitFailure;
    context.print("Added " + std::to_string(plan.records.size()) + " records to " + session->path() + "\n");
    return ExitDone;
}

using Handler = std::function<int(const Context&)>;

const Handler* HandlerFor(const std::string& command) {
    static const std::pair<const char*, Handler> handlers[] = {
        {"ls", List},         {"search", Search}, {"show", Show},     {"add", Add},       {"edit", Edit},
        {"rm", Remove},       {"generate", Generate}, {"report", Report}, {"export", Export}, {"import", Import},
    };
    for (const auto& [name, handler] : handlers) {
        if (command == name) return &handler;
    }
    return nullptr;
}

std::string UsageLine(const CommandSyntax& syntax) {
    std::string line = std::string("usage: kivrolen-cli [--book PATH] [--password-stdin] ") + syntax.name;
    if (!syntax.flags.empty() || !syntax.options.empty()) line += " [OPTIONS]";
    if (*syntax.operands != '\0') line += std::string(" ") + syntax.operands;
    return line + "\n";
}

std::string ProgramHelp() {
    std::string help =
        "usage: kivrolen-cli [--book PATH] [--password-stdin] COMMAND [OPTIONS]\n"
        "\n"
        "Reads and changes a Kivrolen book. The book is PATH, by default \"DATA.dat\" in the\n"
        "current directory, the book Kivrolen opens there; the options, pick lists and report\n"
        "templates are the files beside it. A book with a password asks for it on the terminal,\n"
        "or reads it from the first line of standard input with --password-stdin. Records are\n"
        "numbered from 1 in the book's order. A command that changes the book refuses while\n"
        "Kivrolen is running, and saves as Kivrolen does, keeping the previous file as the backup.\n"
        "\n"
        "Commands:\n";
    for (const CommandSyntax& syntax : Commands()) {
        std::string name = syntax.name;
        name.resize(10, ' ');
        help += "  " + name + syntax.summary + "\n";
    }
    help +=
        "\n"
        "\"kivrolen-cli COMMAND --help\" shows a command's options.\n"
        "Exit status: 0 done, 1 a failure (told on standard error), 2 wrong usage.\n";
    return help;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
    ParseResult parsed = ParseArguments(words, Commands());
    if (!parsed.error.empty()) {
        std::string text = "kivrolen-cli: " + parsed.error + "\n";
        text += parsed.syntax != nullptr ? UsageLine(*parsed.syntax) : "Run \"kivrolen-cli --help\" for the commands.\n";
        std::fputs(text.c_str(), err);
        return ExitUsage;
    }
    if (parsed.syntax == nullptr) {
        std::fputs(ProgramHelp().c_str(), parsed.arguments.help ? out : err);
        return parsed.arguments.help ? ExitDone : ExitUsage;
    }
    if (parsed.arguments.help) {
        std::string help = UsageLine(*parsed.syntax) + "\n" + parsed.syntax->summary + ".\n";
        if (*parsed.syntax->help != '\0') help += std::string("\nOptions:\n") + parsed.syntax->help;
        std::fputs(help.c_str(), out);
        return ExitDone;
    }
    core::RegisterCoreStoredTypes();
    reports::RegisterReportStoredTypes();
    const Context context{parsed.arguments, out, err};
    return (*HandlerFor(parsed.arguments.command))(context);
}

}  // namespace cli
