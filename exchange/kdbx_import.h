#pragma once
// A KeePass database's entries as the records of an import plan, the plan the CSV
// import makes: Title, UserName and Password as Locked Destination, User Name and
// Password 1; the group path below the root joined with "/" as the User Category (its
// last group when the whole does not fit); the creation time as the Date and the
// expiry, when set, as the Expiry; the Notes followed by "URL: ..." and a "Name:
// value" line for every other string field. The fields our own export writes
// ("Password 2", "Password 3", "Type", "Date", "Expiry") come back to their fields,
// and our "Date" wins over the creation time. Attachments are named as not imported.
#include <string>

#include "exchange/csv_import.h"
#include "exchange/kdbx_reader.h"

namespace exchange {

// The names of the string fields the mapping reads.
inline constexpr const char* KdbxTitle = "Title";
inline constexpr const char* KdbxUserName = "UserName";
inline constexpr const char* KdbxPassword = "Password";
inline constexpr const char* KdbxNotes = "Notes";
inline constexpr const char* KdbxUrl = "URL";

// A record without a Date and without a creation time takes `today` (stored form).
ImportPlan PlanKdbxImport(const KdbxDatabase& database, const std::string& today);

}  // namespace exchange
