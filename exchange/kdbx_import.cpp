/*
 * Maps each entry of an already read KeePass database to a record and gathers the records in the
 * same kind of plan as the CSV import. PlanKdbxImport walks the entries in order, FieldsOf fills
 * the fields of one, and RecordProblem decides whether it is accepted or refused. Nothing is
 * written to a book here.
 */
#include "exchange/kdbx_import.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace exchange {

namespace {

// The string fields that hold one of our fields by its own name.
constexpr int NamedFields[] = {core::Password2Field, core::Password3Field, core::TypeField, core::DateField,
                               core::ExpiryField};

// Tells which strings must not be repeated as general Notes lines. The URL counts as mapped
// because FieldsOf writes its line separately, ahead of the others.
bool IsMapped(const std::string& key) {
    if (key == KdbxTitle || key == KdbxUserName || key == KdbxPassword || key == KdbxNotes || key == KdbxUrl) {
        return true;
    }
    return std::any_of(std::begin(NamedFields), std::end(NamedFields),
                       [&](int field) { return key == core::FieldName(field); });
}

// Needs at least one group, which the caller checks. "Mail" and "Work" give "Mail/Work", or "Work"
// alone when that is too long.
std::string CategoryOf(const std::vector<std::string>& groups) {
    std::string path = groups.front();
    for (std::size_t i = 1; i < groups.size(); ++i) path += "/" + groups[i];
    if (platform::CharacterCount(path) > core::FieldTextLimit(core::CategoryField)) return groups.back();
    return path;
}

RecordFields FieldsOf(const KdbxEntry& entry, const std::string& today) {
    RecordFields fields;
    auto value = [&](std::string_view key) {
        const std::string* text = entry.string(key);
        return text ? *text : std::string();
    };
    fields[core::LockedDestinationField] = value(KdbxTitle);
    fields[core::UserNameField] = value(KdbxUserName);
    fields[core::Password1Field] = value(KdbxPassword);
    if (!entry.groups.empty()) fields[core::CategoryField] = CategoryOf(entry.groups);
    fields[core::DateField] = entry.created ? KdbxTimeAsStoredDate(*entry.created) : today;
    if (entry.expires) fields[core::ExpiryField] = KdbxTimeAsStoredDate(*entry.expires);
    // Must follow the lines that set the Date and Expiry from the entry's times, so that strings
    // under our own field names replace them.
    for (int field : NamedFields) {
        if (const std::string* text = entry.string(core::FieldName(field))) fields[field] = *text;
    }
    std::string notes = value(KdbxNotes);
    auto line = [&](const std::string& name, const std::string& text) {
        if (!notes.empty()) notes += "\r\n";
        notes += name + ": " + text;
    };
    if (std::string url = value(KdbxUrl); !url.empty()) line(KdbxUrl, url);
    for (const auto& [key, text] : entry.strings) {
        if (!IsMapped(key) && !text.empty()) line(key, text);
    }
    fields[core::NotesField] = NotesWithBookLineBreaks(notes);
    return fields;
}

}  // namespace

ImportPlan PlanKdbxImport(const KdbxDatabase& database, const std::string& today) {
    ImportPlan plan;
    plan.dialect = CsvDialect::KeePass;
    int number = 0;
    for (const KdbxEntry& entry : database.entries) {
        // Counted from 1 and for refused entries too, so the number always matches the entry's
        // place in the database.
        ++number;
        RecordFields fields = FieldsOf(entry, today);
        // Attachments are listed for refused entries as well. The loop reads the title from
        // `fields`, so it has to run before they are moved into the plan.
        for (const std::string& attachment : entry.attachments) {
            plan.notImported.push_back("entry " + std::to_string(number) + " \"" +
                                       fields[core::LockedDestinationField] + "\": attachment \"" + attachment +
                                       "\" not imported");
        }
        // Unlike PlanImport, there is no second attempt without the added lines: Notes that do not
        // fit refuse the entry.
        std::string reason = RecordProblem(fields);
        if (reason.empty()) plan.records.push_back({number, std::move(fields)});
        else plan.refused.push_back({number, std::move(reason)});
    }
    return plan;
}

}  // namespace exchange
