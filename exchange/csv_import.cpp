#include "exchange/csv_import.h"

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_set>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"
#include "exchange/csv.h"
#include "exchange/record_check.h"

namespace exchange {

namespace {

using core::CardFieldCount;

// Where a column of a foreign export goes. Columns that name no field are appended
// to the Notes as "Name: value" lines.
struct ColumnRule {
    const char* column;
    int field;
    bool lastGroupElement = false;  // "Root/Mail/Work" gives "Work"
};

constexpr ColumnRule KeePassXCRules[] = {
    {"Group", core::CategoryField, true}, {"Title", core::LockedDestinationField},
    {"Username", core::UserNameField},    {"Password", core::Password1Field},
    {"Notes", core::NotesField},
};
constexpr ColumnRule BitwardenRules[] = {
    {"folder", core::CategoryField},      {"name", core::LockedDestinationField},
    {"login_username", core::UserNameField}, {"login_password", core::Password1Field},
    {"notes", core::NotesField},
};

using Header = std::vector<std::string>;

bool HasColumns(const Header& header, std::initializer_list<const char*> names) {
    return std::all_of(names.begin(), names.end(), [&](const char* name) {
        return std::find(header.begin(), header.end(), name) != header.end();
    });
}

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

std::string LastGroupElement(const std::string& group) {
    std::size_t slash = group.find_last_of('/');
    return slash == std::string::npos ? group : group.substr(slash + 1);
}

using Fields = RecordFields;

Fields MapForeignRow(const Header& header, const std::vector<std::string>& row, std::span<const ColumnRule> rules) {
    Fields fields;
    std::string extra;
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string& value = row[column];
        auto rule = std::find_if(rules.begin(), rules.end(),
                                 [&](const ColumnRule& r) { return header[column] == r.column; });
        if (rule != rules.end()) {
            fields[static_cast<std::size_t>(rule->field)] = rule->lastGroupElement ? LastGroupElement(value) : value;
        } else if (!value.empty()) {
            extra += "\r\n" + header[column] + ": " + value;
        }
    }
    std::string& notes = fields[core::NotesField];
    notes += notes.empty() && !extra.empty() ? extra.substr(2) : extra;
    return fields;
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
        Fields fields;
        switch (*dialect) {
            case CsvDialect::Kivrolen: std::copy(row.fields.begin(), row.fields.end(), fields.begin()); break;
            case CsvDialect::KeePassXC: fields = MapForeignRow(header, row.fields, KeePassXCRules); break;
            case CsvDialect::Bitwarden: fields = MapForeignRow(header, row.fields, BitwardenRules); break;
            case CsvDialect::KeePass: break;
        }
        if (fields[core::DateField].empty()) fields[core::DateField] = today;
        fields[core::NotesField] = NotesWithBookLineBreaks(fields[core::NotesField]);
        std::string reason = RecordProblem(fields);
        if (reason.empty()) plan.records.push_back({row.line, std::move(fields)});
        else plan.refused.push_back({row.line, std::move(reason)});
    }
    outcome.plan = std::move(plan);
    return outcome;
}

bool AddRecords(core::CardFile& book, std::span<const RecordFields> records) {
    if (book.Records.Count() + static_cast<int>(records.size()) > core::CardCollection::MaxCount) return false;
    for (const RecordFields& fields : records) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields.assign(fields.begin(), fields.end());
        book.Insert(record);
        entry_aids::LearnPickListValue(1, fields[core::TypeField]);
        entry_aids::LearnPickListValue(2, fields[core::CategoryField]);
    }
    return true;
}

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
