/*
 * Turns the bytes of a CSV export into a plan of records, and puts a plan's records into a book.
 * PlanImport parses the text, picks the dialect from the header row, maps each further row to the
 * book's fields and files it as accepted or refused, all without touching a book.
 * SkipRecordsInBook takes out of a plan what the book holds; ApplyImport makes the same comparison
 * itself before it hands the rest to AddRecords. Both compare whole contents, so a record that
 * differs in one character counts as new.
 */
#include "exchange/csv_import.h"

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_set>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"
#include "exchange/csv.h"
#include "exchange/record_check.h"
#include "platform/text_codec.h"

namespace exchange {

namespace {

using core::CardFieldCount;

// Where a column of a foreign export goes. Columns that name no field are appended
// to the Notes as "Name: value" lines.
enum class GroupPath { None, BelowRoot, Whole };
// Names are compared with the header exactly, so case matters. With `group` at None the value is
// copied as it stands; otherwise it passes through CategoryOf.
struct ColumnRule {
    const char* column;
    int field;
    GroupPath group = GroupPath::None;
};

// URL has no rule here although DialectOf asks for it, so MapForeignRow writes it into the Notes.
// The same goes for login_uri and the Bitwarden table.
constexpr ColumnRule KeePassXCRules[] = {
    {"Group", core::CategoryField, GroupPath::BelowRoot}, {"Title", core::LockedDestinationField},
    {"Username", core::UserNameField},    {"Password", core::Password1Field},
    {"Notes", core::NotesField},
};
constexpr ColumnRule BitwardenRules[] = {
    {"folder", core::CategoryField, GroupPath::Whole}, {"name", core::LockedDestinationField},
    {"login_username", core::UserNameField}, {"login_password", core::Password1Field},
    {"notes", core::NotesField},
};

using Header = std::vector<std::string>;

bool HasColumns(const Header& header, std::initializer_list<const char*> names) {
    return std::all_of(names.begin(), names.end(), [&](const char* name) {
        return std::find(header.begin(), header.end(), name) != header.end();
    });
}

// Our own header must match in every name and in order, because PlanImport copies such rows by
// position. The foreign headers need only contain the listed columns, in any order and among
// others, since their values are looked up by name.
std::optional<CsvDialect> DialectOf(const Header& header) {
    Header ours;
    for (int field = 0; field < CardFieldCount; ++field) ours.push_back(core::FieldName(field));
    if (header == ours) return CsvDialect::Kivrolen;
    if (HasColumns(header, {"Group", "Title", "Username", "Password", "URL", "Notes"})) return CsvDialect::KeePassXC;
    if (HasColumns(header, {"name", "login_username", "login_password", "login_uri", "notes"})) {
        return CsvDialect::Bitwarden;
    }
    return std::nullopt;
}

// The Category a group path gives: below the database's root group when asked (empty for
// the root's own entries, as the KeePass import gives them), whole when it fits, else its
// last part.
std::string CategoryOf(const std::string& group, GroupPath rule) {
    // With BelowRoot, "Root/Mail/Work" becomes "Mail/Work" and "Root" alone becomes empty. Were
    // "Mail/Work" over the limit, "Work" would be the result; that last part is not measured
    // again, so judging it falls to RecordProblem.
    std::string path = group;
    if (rule == GroupPath::BelowRoot) {
        const std::size_t slash = path.find('/');
        path.erase(0, slash == std::string::npos ? path.size() : slash + 1);
    }
    if (platform::CharacterCount(path) <= core::FieldTextLimit(core::CategoryField)) return path;
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Columns whose value says nothing when it is this.
constexpr std::pair<const char*, const char*> DefaultValues[] = {{"Icon", "0"}, {"favorite", "0"}, {"reprompt", "0"}};

bool IsDefaultValue(const std::string& column, const std::string& value) {
    return std::any_of(std::begin(DefaultValues), std::end(DefaultValues),
                       [&](const auto& d) { return column == d.first && value == d.second; });
}

// "2024-01-31T10:20:30Z" as the stored date "24/01/31"; empty for any other text.
std::string StoredDateOfTimestamp(const std::string& text) {
    // The size is tested first to keep the indexing and the substr calls in range. Only the first
    // ten characters count: the time is ignored and no time zone is converted.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return {};
    std::string stored = text.substr(2, 2) + "/" + text.substr(5, 2) + "/" + text.substr(8, 2);
    return IsStoredDate(stored) ? stored : std::string();
}

using Fields = RecordFields;

struct MappedRow {
    Fields fields;
    std::string addedLines;  // what the other columns add to the Notes
};

MappedRow MapForeignRow(const Header& header, const std::vector<std::string>& row, std::span<const ColumnRule> rules) {
    MappedRow mapped;
    Fields& fields = mapped.fields;
    for (std::size_t column = 0; column < header.size(); ++column) {
        // Indexing by the header's columns relies on ReadCsv, which reports a row of another width
        // as an error.
        const std::string& value = row[column];
        auto rule = std::find_if(rules.begin(), rules.end(),
                                 [&](const ColumnRule& r) { return header[column] == r.column; });
        // The order of the branches matters: a column with a rule never becomes a Notes line, and
        // a Created value that gives no date falls through to the last branch and is kept as one.
        // Icon "0" is dropped there, Icon "5" becomes "Icon: 5".
        if (rule != rules.end()) {
            fields[static_cast<std::size_t>(rule->field)] =
                rule->group == GroupPath::None ? value : CategoryOf(value, rule->group);
        } else if (header[column] == "Created" && !StoredDateOfTimestamp(value).empty()) {
            fields[core::DateField] = StoredDateOfTimestamp(value);
        } else if (!value.empty() && !IsDefaultValue(header[column], value)) {
            mapped.addedLines += "\r\n" + header[column] + ": " + value;
        }
    }
    return mapped;
}

// Each added line starts with its own CR LF, two characters that must go when there are no notes
// before it: empty notes and an added URL line give "URL: x" with no blank line above.
std::string WithAddedLines(const std::string& notes, const std::string& added) {
    return notes + (notes.empty() && !added.empty() ? added.substr(2) : added);
}

// The zero byte after each field keeps the borders visible: without it "ab", "c" and "a", "bc"
// would give the same key.
std::string RecordKey(const RecordFields& fields) {
    std::string key;
    for (const std::string& field : fields) {
        key += field;
        key += '\0';
    }
    return key;
}

}  // namespace

const char* DialectName(CsvDialect dialect) {
    switch (dialect) {
        case CsvDialect::KeePassXC: return "KeePassXC";
        case CsvDialect::Bitwarden: return "Bitwarden";
        case CsvDialect::KeePass: return "KeePass";
        case CsvDialect::Kivrolen: break;
    }
    return "Kivrolen";
}

// On return either `plan` or `error` is set, not both. A file with only a header row gives an
// empty plan, not an error.
ImportOutcome PlanImport(std::string_view bytes, const std::string& today) {
    ImportOutcome outcome;
    CsvTable table = ReadCsv(bytes);
    if (table.error) {
        outcome.error = "line " + std::to_string(table.error->line) + ": " + table.error->reason;
        return outcome;
    }
    if (table.rows.empty()) {
        outcome.error = "the file is empty";
        return outcome;
    }
    const Header& header = table.rows.front().fields;
    std::optional<CsvDialect> dialect = DialectOf(header);
    if (!dialect) {
        outcome.error = "line 1: the header is not one of a Kivrolen, KeePassXC or Bitwarden CSV export";
        return outcome;
    }
    ImportPlan plan;
    plan.dialect = *dialect;
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const CsvRow& row = table.rows[i];
        MappedRow mapped;
        switch (*dialect) {
            // The copy fills the array exactly: the header equalled ours, and ReadCsv holds every
            // row to the header's width.
            case CsvDialect::Kivrolen: std::copy(row.fields.begin(), row.fields.end(), mapped.fields.begin()); break;
            case CsvDialect::KeePassXC: mapped = MapForeignRow(header, row.fields, KeePassXCRules); break;
            case CsvDialect::Bitwarden: mapped = MapForeignRow(header, row.fields, BitwardenRules); break;
            case CsvDialect::KeePass: break;
        }
        Fields& fields = mapped.fields;
        if (fields[core::DateField].empty()) fields[core::DateField] = today;
        // Kept before the Notes are overwritten, so that the second attempt below can rebuild them
        // without the added lines.
        const std::string ownNotes = fields[core::NotesField];
        fields[core::NotesField] = NotesWithBookLineBreaks(WithAddedLines(ownNotes, mapped.addedLines));
        std::string reason = RecordProblem(fields);
        bool dropped = false;
        if (!reason.empty() && !mapped.addedLines.empty()) {
            // The file's own note matters more than the columns without a field.
            Fields without = fields;
            without[core::NotesField] = NotesWithBookLineBreaks(ownNotes);
            // The shorter version is taken only if it passes. When something else is wrong as
            // well, the reason found for the full record stands and the row is refused.
            if (RecordProblem(without).empty()) {
                fields = std::move(without);
                reason.clear();
                dropped = true;
            }
        }
        if (reason.empty()) plan.records.push_back({row.line, std::move(fields), dropped});
        else plan.refused.push_back({row.line, std::move(reason)});
    }
    outcome.plan = std::move(plan);
    return outcome;
}

// Judges only the first 4096 bytes, so a zero byte further on does not show here. Empty input gets
// the empty answer.
std::string NotCsvReason(std::string_view bytes) {
    const std::string_view start = bytes.substr(0, 4096);
    auto startsWith = [&](std::string_view prefix) { return start.substr(0, prefix.size()) == prefix; };
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) return "UTF-16 text";
    if (startsWith("\x03\xD9\xA2\x9A")) return "a KeePass database";
    std::string_view text = startsWith("\xEF\xBB\xBF") ? start.substr(3) : start;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    if (text.substr(0, 5) == "<?xml" || text.substr(0, 1) == "<") return "XML";
    // "a,b" as UTF-16 has 6 bytes, 3 of them zero, and 3 * 3 >= 6 tells UTF-16; a single zero in
    // 100 bytes gives 3 < 100 and so binary data. Asking for a third rather than half leaves room
    // for characters with no zero byte.
    const std::size_t zeros = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\0'));
    // ASCII as UTF-16 without a mark: every other byte is zero.
    if (zeros > 0 && zeros * 3 >= start.size()) return "UTF-16 text";
    if (zeros > 0) return "binary data";
    return {};
}

void SkipRecordsInBook(ImportPlan& plan, const core::CardCollection& records) {
    std::unordered_set<std::string> inBook;
    inBook.reserve(static_cast<std::size_t>(records.Count()));
    for (int i = 0; i < records.Count(); ++i) {
        RecordFields fields;
        for (int field = 0; field < CardFieldCount; ++field) fields[static_cast<std::size_t>(field)] = records.At(i).Field(field);
        inBook.insert(RecordKey(fields));
    }
    // The predicate also notes the line, which works because it runs exactly once for each record.
    // Matches leave plan.records, so a second call does not list them again.
    std::erase_if(plan.records, [&](const ImportedRecord& record) {
        if (inBook.count(RecordKey(record.fields)) == 0) return false;
        plan.alreadyInBook.push_back(record.line);
        return true;
    });
}

bool AddRecords(core::CardFile& book, std::span<const RecordFields> records) {
    // The whole batch is measured before the first Insert, which is what keeps the book unchanged
    // on false: with room for three, a batch of five adds none.
    if (book.Records.Count() + static_cast<int>(records.size()) > core::CardCollection::MaxCount) return false;
    for (const RecordFields& fields : records) {
        std::unique_ptr<core::CardRecord> record = book.NewRecord();
        record->Fields.assign(fields.begin(), fields.end());
        book.Insert(record);
        entry_aids::LearnPickListValue(1, fields[core::TypeField]);
        entry_aids::LearnPickListValue(2, fields[core::CategoryField]);
    }
    return true;
}

// An answer of 0 means that the book held everything already and is a success, so callers must
// tell it from nullopt. `held` is filled from the book alone: two equal records within one plan
// both go in.
std::optional<std::size_t> ApplyImport(core::CardFile& book, const ImportPlan& plan) {
    // A record's identity is its whole content; texts hold no zero byte to split on.
    auto content = [](auto field) {
        std::string joined;
        for (int i = 0; i < core::CardFieldCount; ++i) joined.append(field(i)).push_back('\0');
        return joined;
    };
    std::unordered_set<std::string> held;
    for (int i = 0; i < book.Records.Count(); ++i) {
        held.insert(content([&](int field) { return book.Records.At(i).Field(field); }));
    }
    std::vector<RecordFields> news;
    for (const ImportedRecord& imported : plan.records) {
        auto field = [&](int index) { return imported.fields[static_cast<std::size_t>(index)]; };
        if (held.count(content(field)) == 0) news.push_back(imported.fields);
    }
    if (!AddRecords(book, news)) return std::nullopt;
    return news.size();
}

}  // namespace exchange
