#pragma once
// Records from a CSV file: our own export, KeePassXC's or Bitwarden's, told apart by
// the header row. Nothing is cut: a record with a value its field cannot hold is
// refused with its line and the reason, and the others come in.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_record.h"
#include "exchange/record_check.h"

namespace core {
class CardCollection;
class CardFile;
}

namespace exchange {

// KeePass: a KeePass database (exchange/kdbx_import.h), not a CSV file.
enum class CsvDialect { Kivrolen, KeePassXC, Bitwarden, KeePass };
// "Kivrolen", "KeePassXC", "Bitwarden", "KeePass".
const char* DialectName(CsvDialect dialect);

// `line` is the record's line in a CSV file, its entry's number in a KeePass database.
struct ImportedRecord {
    int line = 0;
    RecordFields fields;
    // The Notes lines made of other columns were left out: with them the Notes did not fit.
    bool addedLinesDropped = false;
};

struct RefusedRecord {
    int line = 0;
    std::string reason;
};

struct ImportPlan {
    CsvDialect dialect = CsvDialect::Kivrolen;
    std::vector<ImportedRecord> records;
    std::vector<RefusedRecord> refused;
    // What the file holds that no record can: a KeePass entry's attachments.
    std::vector<std::string> notImported;
    // The lines (entries) of records the book holds already, all ten fields alike.
    std::vector<int> alreadyInBook;
};

struct ImportOutcome {
    std::optional<ImportPlan> plan;  // none when the file cannot be taken at all
    std::string error;               // then: what is wrong, with its line
};

// What the file would bring. A record without a Date takes the entry's creation date
// when the file has one, else `today` (stored form). Columns without a field become
// "Name: value" lines of the Notes, except empty ones and those at their default
// (Icon 0, favorite 0, reprompt 0); when the Notes then do not fit, those lines are
// left out before the record is refused. A KeePassXC group path loses its root group
// and is kept whole when it fits the Category, else its last part.
ImportOutcome PlanImport(std::string_view bytes, const std::string& today);

// What bytes that are no CSV export look like ("UTF-16 text", "XML", "a KeePass
// database", "binary data"); empty when they may be one.
std::string NotCsvReason(std::string_view bytes);

// Moves the planned records the book already holds (all fields alike) to alreadyInBook.
void SkipRecordsInBook(ImportPlan& plan, const core::CardCollection& records);

// Puts the planned records into the book at their ordered places and lets the pick
// lists learn their types and categories; a record the book holds already (the same
// content in every field) is not added again, so a file imported twice changes nothing.
// Answers how many were added; nothing, and the book is unchanged, when they do not
// all fit.
std::optional<std::size_t> ApplyImport(core::CardFile& book, const ImportPlan& plan);
// Puts every one of the records into the book as ApplyImport does, held already or not;
// false, and the book is unchanged, when they do not all fit.
bool AddRecords(core::CardFile& book, std::span<const RecordFields> records);

}  // namespace exchange
