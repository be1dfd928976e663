#pragma once
// Comma-separated values as RFC 4180 has them: fields split by commas, rows ended by
// CR LF (a bare LF is taken too), a field in double quotes may hold commas, quotes
// (doubled) and line breaks. Texts are UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct CsvRow {
    int line = 0;  // the file's line (from 1) on which the row starts
    std::vector<std::string> fields;
};

struct CsvError {
    int line = 0;
    std::string reason;
};

struct CsvTable {
    std::vector<CsvRow> rows;  // the header row first
    std::optional<CsvError> error;  // set when the file is malformed; rows are then empty
};

// Reads every row. A UTF-8 byte-order mark before the first row is skipped and so are
// empty lines. Malformed: an unclosed quote, a character after a closing quote, a
// quote inside an unquoted field, a row whose field count differs from the header's,
// text that is not UTF-8 or holds a zero byte.
CsvTable ReadCsv(std::string_view bytes);

// One row: each field quoted when it holds a comma, quote, CR or LF, or starts or ends
// with a space; ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace exchange
