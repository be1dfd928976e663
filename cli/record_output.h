#pragma once
// How records look on standard output: text for people (dates in the options'
// display format, passwords hidden unless asked for) and JSON for scripts (dates in
// the stored form "YY/MM/DD").
#include <optional>
#include <string>
#include <string_view>

#include "core/card_record.h"

namespace cli {

// The word that names a field on the command line and in JSON: date, destination,
// type, category, user, password1, password2, password3, expiry, notes.
const char* FieldKey(int field);
// A field by that word or by its title ("User Name"), letter case aside.
std::optional<int> FieldByName(std::string_view name);

bool IsPasswordField(int field);

std::string JsonString(std::string_view text);

// "N<TAB>Locked Destination<TAB>Type<TAB>Category<TAB>User Name".
std::string SummaryLine(int number, const core::CardRecord& record);
std::string SummaryJson(int number, const core::CardRecord& record);

// Every field, one "Title: value" line each; a Notes line break goes on indented.
std::string RecordText(int number, const core::CardRecord& record, bool showPasswords);
// Every field as a key; the password keys only when `showPasswords`.
std::string RecordJson(int number, const core::CardRecord& record, bool showPasswords);

}  // namespace cli
