// ls, search, show, add, edit, rm: the records of the book.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string_view>

#include "cli/command_set.h"
#include "cli/record_output.h"
#include "cli/record_pick.h"
#include "cli/terminal.h"
#include "core/book_options.h"
#include "core/ordering.h"
#include "entry_aids/pick_list.h"
#include "entry_aids/stored_date.h"
#include "exchange/record_check.h"
#include "finding/canonical_text.h"
#include "finding/filters.h"
#include "finding/search.h"
#include "platform/text_codec.h"

namespace cli {

namespace {

// Expects valid indexes into a held book and writes them in the order given. The number shown is
// the index plus one, so a sorted list keeps the book's numbers.
void PrintSummaries(Context& context, const core::CardFile& book, const std::vector<int>& indexes, bool json) {
    std::string& out = context.output();
    if (!json) {
        // Written in place into room made once and left unfilled (a string's room is
        // filled first, and each growth fills and copies it anew), then added whole.
        std::size_t size = 0;
        // The first pass adds up upper bounds and the second writes, so the records must stay the
        // same between them.
        for (int index : indexes) size += SummaryLineBound(book.Records.At(index));
        const std::unique_ptr<char[]> lines = std::make_unique_for_overwrite<char[]>(size);
        char* at = lines.get();
        for (int index : indexes) at = WriteSummaryLine(at, index + 1, book.Records.At(index));
        out.append(lines.get(), static_cast<std::size_t>(at - lines.get()));
        return;
    }
    out += '[';
    bool first = true;
    for (int index : indexes) {
        if (!first) out += ',';
        AppendSummaryJson(out, index + 1, book.Records.At(index));
        first = false;
    }
    out += "]\n";
}

// The summaries of records handed over one at a time, as PrintSummaries writes them,
// added to the command's output as they come (a listing of a full book is megabytes).
class SummaryList {
public:
    // Keeps the length the output had, which drop returns to. Nothing else may be added to the
    // output until the list is finished or dropped, or it would land inside the list or be cut off
    // with it.
    SummaryList(Context& context, bool json) : out_(context.output()), start_(out_.size()), json_(json) {
        if (json_) out_ += '[';
    }
    void add(int number, const core::RecordView& record) {
        ++count_;
        if (!json_) {
            // A line of the usual size is written on the stack and added whole: growing
            // the list to write in place would fill the room first.
            const std::size_t bound = SummaryLineBound(record);
            char line[1024];
            // The bound is 16 plus the four texts: 1008 bytes of text give 1024 and still fit, one
            // more takes the way below.
            if (bound <= sizeof line) {
                out_.append(line, static_cast<std::size_t>(WriteSummaryLine(line, number, record) - line));
                return;
            }
            // Kept as an offset because resize may move the string's bytes; the second resize cuts
            // off the unused part of the bound.
            const std::size_t at = out_.size();
            out_.resize(at + bound);
            char* end = WriteSummaryLine(out_.data() + at, number, record);
            out_.resize(static_cast<std::size_t>(end - out_.data()));
            return;
        }
        if (count_ > 1) out_ += ',';
        AppendSummaryJson(out_, number, record);
    }
    int count() const { return count_; }
    void finish() {
        if (json_) out_ += "]\n";
    }
    // Takes the list out of the output again: the records are to be read another way.
    void drop() { out_.resize(start_); }

private:
    // Must stay declared before start_, which is initialised from its size: members are set up in
    // order of declaration.
    std::string& out_;
    std::size_t start_;
    bool json_;
    int count_ = 0;
};

// An empty sort means the book's order; an empty list of types or categories lets every record
// pass.
struct ListOptions {
    std::string sort;
    std::vector<std::string> types;
    std::vector<std::string> categories;
    bool json = false;
};

// Refuses a bad sort name before asking for a session. Without a sort it lists the records as they
// are read; with one, or when that reading fails, it opens the whole book, filters the indexes and
// prints them.
int List(Context& context, const ListOptions& options) {
    std::optional<int> sortField;
    if (!options.sort.empty()) {
        sortField = FieldByName(options.sort);
        // Indexes as in FieldKeys: 6, 7 and 9, which are password2, password3 and notes, are left
        // out and so refused.
        constexpr int sortable[] = {0, 1, 2, 3, 4, 5, 8};
        if (!sortField || std::find(std::begin(sortable), std::end(sortable), *sortField) == std::end(sortable)) {
            return context.usage("cannot sort by \"" + options.sort + "\"");
        }
    }
    auto session = context.session();
    session->leavePickLists();
    // std::less<> lets count take a string_view, so no string is built for each record tested.
    const std::set<std::string, std::less<>> types(options.types.begin(), options.types.end());
    const std::set<std::string, std::less<>> categories(options.categories.begin(), options.categories.end());
    // An empty Type or Category is looked up as UnknownFilterText, so a record that really holds
    // that word passes as well. The match is exact, letter case included. Values of one option are
    // alternatives, while both options must pass.
    auto passes = [](const std::set<std::string, std::less<>>& wanted, std::string_view value) {
        return wanted.empty() || wanted.count(value.empty() ? std::string_view(finding::UnknownFilterText) : value) > 0;
    };
    if (!sortField) {
        // In the book's order, the book need not be held.
        SummaryList list(context, options.json);
        if (session->readRecordsAlone([&](int number, const core::RecordView& record) {
                if (passes(types, record.Field(core::TypeField)) && passes(categories, record.Field(core::CategoryField))) {
                    list.add(number, record);
                }
            })) {
            list.finish();
            return ExitDone;
        }
        // The reading may have stopped after some records were added; they go, as the listing
        // below starts from the first record again.
        list.drop();
    }
    if (!session->open(false)) return ExitFailure;
    const core::CardFile& book = session->book();
    std::vector<int> indexes;
    for (int i = 0; i < book.Records.Count(); ++i) {
        const core::CardRecord& record = book.Records.At(i);
        if (passes(types, record.Field(core::TypeField)) && passes(categories, record.Field(core::CategoryField))) {
            indexes.push_back(i);
        }
    }
    // Sorts the indexes and leaves the book as it is: a record listed first can still carry number
    // 12, the number show and edit take.
    if (sortField) {
        // As the book would order itself by that field alone: equal texts keep their order.
        std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            return core::CompareTexts(book.Records.At(a).Field(*sortField), book.Records.At(b).Field(*sortField),
                                     book.Rule().CaseSensitive) < 0;
        });
    }
    PrintSummaries(context, book, indexes, options.json);
    return ExitDone;
}

struct SearchOptions {
    std::string text;
    std::string field;
    bool json = false;
};

// Looks for one text in one field or in all of them, the passwords included. A hit in a password
// lists the record like any other, and the summary does not tell which field matched. Finding
// nothing ends in failure.
int Search(Context& context, const SearchOptions& options) {
    const std::string& text = options.text;
    if (text.empty()) return context.usage("No text specified!");
    if (platform::CharacterCount(text) > finding::SearchTextLimit) {
        return context.usage("the text is longer than " + std::to_string(finding::SearchTextLimit) + " characters");
    }
    int from = 0, to = core::CardFieldCount - 1;
    if (!options.field.empty()) {
        std::optional<int> field = FieldByName(options.field);
        if (!field) return context.usage("there is no field \"" + options.field + "\"");
        from = to = *field;
    }
    auto session = context.session();
    session->leavePickLists();
    // As FindIgnoringCase finds it, the text folded once for every field.
    const std::string folded = finding::CanonicalFolded(text);
    // Generic so that records read alone and held records pass the same test, and both ways of
    // reading find the same ones.
    auto holds = [&](const auto& record) {
        for (int field = from; field <= to; ++field) {
            if (finding::FindCanonical(record.Field(field), 0, folded)) return true;
        }
        return false;
    };
    // Plain texts are their own composed form: every field of such a record is
    // searched in one pass over its texts end to end.
    const bool everyField = from == 0 && to == core::CardFieldCount - 1;
    // The single pass covers the texts of all fields, so with --field it could report a hit in
    // another one; then, and for a record that is not Plain, the fields are tested one by one.
    auto viewHolds = [&](const core::RecordView& record) {
        if (!everyField || !record.Plain()) return holds(record);
        return finding::AnyAsciiTextHolds(record.Joined(core::CardFieldCount), record.Ends(core::CardFieldCount),
                                          folded);
    };
    SummaryList list(context, options.json);
    if (session->readRecordsAlone([&](int number, const core::RecordView& record) {
            if (viewHolds(record)) list.add(number, record);
        })) {
        list.finish();
        // The list is already finished: with --json a search without hits leaves "[]" in the
        // output and still fails.
        if (list.count() == 0) return context.fail("Text not found: \"" + text + "\"");
        return ExitDone;
    }
    list.drop();
    if (!session->open(false)) return ExitFailure;
    const core::CardFile& book = session->book();
    std::vector<int> indexes;
    for (int i = 0; i < book.Records.Count(); ++i) {
        if (holds(book.Records.At(i))) indexes.push_back(i);
    }
    PrintSummaries(context, book, indexes, options.json);
    if (indexes.empty()) return context.fail("Text not found: \"" + text + "\"");
    return ExitDone;
}

struct ShowOptions {
    std::string record;
    std::string field;
    bool json = false;
    bool showPasswords = false;
};

// Reaches the record by number while reading through the book, or through OpenAtRecord, which
// serves a text operand and also a number when that reading failed. Both ways end in print.
int Show(Context& context, const ShowOptions& options) {
    std::optional<int> field;
    if (!options.field.empty()) {
        field = FieldByName(options.field);
        if (!field) return context.usage("there is no field \"" + options.field + "\"");
    }
    // The field is tested first, so it wins over the other options: --field user --json prints the
    // bare text and a line break.
    auto print = [&](int number, const core::CardRecord& record) {
        if (field) {
            // Asked for by name, a password is shown too; the text is the stored one.
            context.print(record.Field(*field) + "\n");
        } else if (options.json) {
            context.print(RecordJson(number, record, options.showPasswords) + "\n");
        } else {
            context.print(RecordText(number, record, options.showPasswords));
        }
        return ExitDone;
    };
    auto session = context.session();
    session->leavePickLists();
    // 0 comes here too, for "0" or a number too long; no record has it, so the reading just yields
    // the count for the message.
    if (const std::optional<int> wanted = OperandNumber(options.record)) {
        // A record given by its number is found without holding the book.
        std::optional<core::CardRecord> picked;
        int count = 0;
        if (session->readRecordsAlone([&](int number, const core::RecordView& record) {
                // The callback has no way to stop the reading, so count ends as the size of the
                // book; an empty book leaves 0.
                count = number;
                if (number == *wanted) picked = record.Record();
            })) {
            return picked ? print(*wanted, *picked) : NoRecordNumbered(context, options.record, count);
        }
    }
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, options.record, false, status);
    if (!index) return status;
    return print(*index + 1, RecordToRead(*session, *index));
}

// The field options of add and edit; a field is set when its option was given.
struct FieldOptions {
    std::string record;
    std::array<std::string, core::CardFieldCount> values;
    // Owned by the CLI::App and null until DefineFieldOptions has run. TakeFieldOptions calls
    // count on each without a null test, so it must come after.
    std::array<CLI::Option*, core::CardFieldCount> options{};
};

void DefineFieldOptions(CLI::App& command, FieldOptions& fields) {
    constexpr const char* help[core::CardFieldCount] = {
        "the Date, in the display format of the options (default: today)",
        "the Locked Destination",
        "the Type",
        "the User Category",
        "the User Name",
        "Password 1; \"-\" asks for it on the terminal without echo, or reads a line of standard input "
        "when that is not a terminal (a value given here is visible to other processes)",
        "Password 2; \"-\" asks for it",
        "Password 3; \"-\" asks for it",
        "the Expiry",
        "the Notes",
    };
    for (int field = 0; field < core::CardFieldCount; ++field) {
        // The pointer is kept because the text alone cannot tell an option left out from one given
        // as empty: edit keeps the field for the first and empties it for the second.
        fields.options[field] =
            command.add_option(std::string("--") + FieldKey(field), fields.values[field], help[field])
                ->type_name(field == core::DateField ? "DATE" : "TEXT");
    }
}

// The display format of the options, in which --date is typed.
const char* DisplayDateForm() {
    // Any value but 0 and 2 means MM/DD/YY. The text serves the error message and takes no part in
    // reading the date.
    switch (core::CurrentOptions().DateFormat) {
        case 0: return "YY/MM/DD";
        case 2: return "DD/MM/YY";
        default: break;
    }
    return "MM/DD/YY";
}

// Fills `fields` from the field options given; false (told) when a value cannot be taken.
// The book's options must be loaded: they give the form of the Date.
bool TakeFieldOptions(Context& context, const FieldOptions& given, exchange::RecordFields& fields, int& status) {
    // fields comes in filled, with today's Date for add and the stored texts for edit, and given
    // options overwrite it. Fields go by index, not by their order on the command line: with
    // --password2 - --password1 -, the first value read is for password1.
    for (int field = 0; field < core::CardFieldCount; ++field) {
        if (given.options[field]->count() == 0) continue;
        const std::string& value = given.values[field];
        std::string& target = fields[static_cast<std::size_t>(field)];
        if (IsPasswordField(field) && value == "-") {
            // Piped in, the values given as "-" are the lines after the book's password.
            const bool piped = ::isatty(STDIN_FILENO) == 0;
            std::optional<core::SecureText> typed =
                piped ? ReadSecretLine(stdin) : ReadSecretFromTerminal((core::FieldName(field) + ": ").c_str());
            if (!typed) {
                status = context.fail(piped ? "standard input gave no line for " + core::FieldName(field)
                                            : "no terminal to type " + core::FieldName(field) + " on");
                return false;
            }
            target.assign(typed->view());
            continue;
        }
        target = field == core::NotesField ? exchange::NotesWithBookLineBreaks(value) : value;
        if (field != core::DateField) continue;
        // The conversion must come before the test, which is for the stored form: under MM/DD/YY,
        // 03/09/24 has to become 24/03/09 first. An empty value skips the test and is refused
        // after the loop.
        entry_aids::DateToStorage(target);
        if (!target.empty() && !exchange::IsStoredDate(target)) {
            status = context.fail("Date \"" + value + "\" is not a date in the form " + DisplayDateForm());
            return false;
        }
    }
    // Catches --date with an empty value, and also an edit of a record whose stored Date is empty,
    // even when another field was to change.
    if (fields[core::DateField].empty()) {
        status = context.usage("a record needs a Date");
        return false;
    }
    // The whole record is judged, not just the options given, so a stored text that does not pass
    // stops an edit of another field.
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
    // The texts go in before Insert, which places the record by them.
    record->Fields.assign(fields.begin(), fields.end());
    // Taken before Insert receives the owning pointer, so that IndexOfRecord can find where the
    // record landed.
    const core::CardRecord* stored = record.get();
    book.Insert(record);
    entry_aids::LearnPickListValue(1, fields[core::TypeField]);
    entry_aids::LearnPickListValue(2, fields[core::CategoryField]);
    return book.IndexOfRecord(stored) + 1;
}

// The book is opened before the options are taken, and nothing is inserted until they have all
// passed. The message comes after save, so no number is told for a record that was not saved.
int Add(Context& context, const FieldOptions& given) {
    exchange::RecordFields fields;
    fields[core::DateField] = entry_aids::TodayAsStoredDate();
    auto session = context.session();
    if (!session->open(true)) return ExitFailure;
    int status = ExitDone;
    if (!TakeFieldOptions(context, given, fields, status)) return status;
    core::CardFile& book = session->book();
    if (book.Records.Full()) return context.fail("the book is full: it holds " + std::to_string(book.Records.Count()) + " records");
    const int number = Store(book, book.NewRecord(), fields);
    if (!session->save()) return ExitFailure;
    context.print("Added record " + std::to_string(number) + "\n");
    return ExitDone;
}

// Works on a copy of the texts: the record leaves the book and goes back in after every value has
// passed, so a refused edit changes nothing.
int Edit(Context& context, const FieldOptions& given) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, given.record, true, status);
    if (!index) return status;
    core::CardFile& book = session->book();
    exchange::RecordFields fields;
    for (int field = 0; field < core::CardFieldCount; ++field) {
        fields[static_cast<std::size_t>(field)] = book.Records.At(*index).Field(field);
    }
    // A second copy to compare with, as TakeFieldOptions writes into fields. Giving a field the
    // value it already has counts as no change, and then nothing is saved.
    const exchange::RecordFields stored = fields;
    if (!TakeFieldOptions(context, given, fields, status)) return status;
    const std::string before = std::to_string(*index + 1);
    if (fields == stored) {
        context.print("Record " + before + " is unchanged\n");
        return ExitDone;
    }
    // Taken out and inserted anew because a changed key can move it: record 5 may come back as
    // record 2. *index must not be used to reach it after this.
    const int number = Store(book, book.Records.Remove(*index), fields);
    if (!session->save()) return ExitFailure;
    context.print("Changed record " + before + ", now record " + std::to_string(number) + "\n");
    return ExitDone;
}

int Remove(Context& context, const std::string& operand) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, operand, true, status);
    if (!index) return status;
    core::CardFile& book = session->book();
    // A copy, because the record is gone after Free and the message still needs its text.
    const std::string destination = book.Records.At(*index).Field(core::LockedDestinationField);
    book.Records.Free(*index);
    if (!session->save()) return ExitFailure;
    context.print("Removed record " + std::to_string(*index + 1) + " (" + destination + ")\n");
    return ExitDone;
}

}  // namespace

// Registers each command with its options. Each options object is held by a shared_ptr that the
// callback captures: CLI11 keeps references to its members and fills them while parsing, after
// this function has returned, so a plain local would be gone by then.
void AddRecordCommands(CommandSet& commands) {
    {
        auto options = std::make_shared<ListOptions>();
        CLI::App* ls = commands.add("ls", "list the records", [options](Context& c) { return List(c, *options); });
        ls->add_option("--sort", options->sort,
                       "list in the order of date, destination, type, category, user, password1 or expiry "
                       "(the numbers stay the book's)")
            ->type_name("FIELD");
        // Bound to a vector, the option would by default take the words that follow as well;
        // allow_extra_args(false) makes it one value each time, as in --type Mail --type Bank.
        ls->add_option("--type", options->types,
                       "only records of this Type (repeat for more; \"Unknown\" stands for an empty Type)")
            ->type_name("TEXT")
            ->allow_extra_args(false);
        ls->add_option("--category", options->categories, "only records of this User Category (likewise)")
            ->type_name("TEXT")
            ->allow_extra_args(false);
        ls->add_flag("--json", options->json, "a JSON array for scripts");
    }
    {
        auto options = std::make_shared<SearchOptions>();
        CLI::App* search = commands.add("search", "list the records that hold a text",
                                        [options](Context& c) { return Search(c, *options); });
        // A name without dashes makes it an operand. required refuses a missing one, but an empty
        // "" still gets through and is caught in Search.
        search->add_option("TEXT", options->text, "letters a to z match in either case, as in the Search dialog")
            ->type_name("")->required();
        search->add_option("--field", options->field, "look only in this field (default: every field)")
            ->type_name("FIELD");
        search->add_flag("--json", options->json, "a JSON array for scripts");
    }
    {
        auto options = std::make_shared<ShowOptions>();
        CLI::App* show = commands.add("show", "show every field of record R",
                                      [options](Context& c) { return Show(c, *options); });
        AddRecordOperand(*show, options->record);
        show->add_option("--field", options->field,
                         "print this field alone, as stored (a password too): date, destination, type, category, "
                         "user, password1, password2, password3, expiry or notes")
            ->type_name("FIELD");
        show->add_flag("--show-passwords", options->showPasswords,
                       "show the passwords instead of ********; without it --json leaves the password keys out");
        show->add_flag("--json", options->json, "a JSON object for scripts (the Date in its stored form YY/MM/DD)");
    }
    {
        auto options = std::make_shared<FieldOptions>();
        CLI::App* add = commands.add("add", "add a record", [options](Context& c) { return Add(c, *options); });
        DefineFieldOptions(*add, *options);
    }
    {
        // Not shared with add: DefineFieldOptions stores the option pointers, and a shared object
        // would keep those of edit, so add would count options of the wrong command.
        auto options = std::make_shared<FieldOptions>();
        CLI::App* edit = commands.add("edit", "change fields of record R (an empty value empties the field)",
                                      [options](Context& c) { return Edit(c, *options); });
        AddRecordOperand(*edit, options->record);
        DefineFieldOptions(*edit, *options);
    }
    {
        auto record = std::make_shared<std::string>();
        CLI::App* rm = commands.add("rm", "remove record R", [record](Context& c) { return Remove(c, *record); });
        AddRecordOperand(*rm, *record);
    }
}

}  // namespace cli
