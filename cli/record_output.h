#pragma once
// How records look on standard output: text for people (dates in the options'
// display format, passwords hidden unless asked for) and JSON for scripts (dates in
// the stored form "YY/MM/DD").
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/card_record.h"
#include "core/record_stream.h"

namespace cli {

// The word that names a field on the command line and in JSON: date, destination,
// type, category, user, password1, password2, password3, expiry, notes.
const char* FieldKey(int field);
// A field by that word or by its title ("User Name"), letter case aside.
std::optional<int> FieldByName(std::string_view name);

bool IsPasswordField(int field);

// A stored text as a JSON string: UTF-8, an old book's Windows-1252 bytes converted
// as the window program shows them.
nlohmann::ordered_json JsonText(std::string_view text);
// One value on one line; never throws.
std::string JsonDump(const nlohmann::ordered_json& json);

// Writes "N<TAB>Locked Destination<TAB>Type<TAB>Category<TAB>User Name" and a line
// break at `at`, which has room for SummaryLineBound(record) bytes; answers its end.
// Each of these takes a held record or one read alone, and writes the same for both.
char* WriteSummaryLine(char* at, int number, const core::CardRecord& record);
char* WriteSummaryLine(char* at, int number, const core::RecordView& record);
// No less than what WriteSummaryLine writes for the record.
std::size_t SummaryLineBound(const core::CardRecord& record);
std::size_t SummaryLineBound(const core::RecordView& record);
// Appends the record's JSON object to `out`: "number", every field but the passwords,
// and "date_iso" (the same as nlohmann's one-line dump of it, written directly).
void AppendSummaryJson(std::string& out, int number, const core::CardRecord& record);
void AppendSummaryJson(std::string& out, int number, const core::RecordView& record);
// Appends a stored text as a JSON string, as JsonDump writes JsonText(text).
void AppendJsonText(std::string& out, std::string_view text);
// A stored Date as YYYY-MM-DD, its year the one of those two digits among the hundred
// years that end with `thisYear`; empty when it is not a complete date.
std::string IsoDate(std::string_view stored, int thisYear);

// Every field, one "Title: value" line each; a Notes line break goes on indented.
std::string RecordText(int number, const core::CardRecord& record, bool showPasswords);
// Every field as a key, and "date_iso"; the password keys only when `showPasswords`.
std::string RecordJson(int number, const core::CardRecord& record, bool showPasswords);

}  // namespace cli
