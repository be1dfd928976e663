/*
 * Reads CSV text into rows and writes one row back as a line. The parser moves a single position
 * through the bytes: parse skips blank lines and calls readRow, which picks the quoted or unquoted
 * reader for each field by its first character. The first failure is stored with its line number
 * and ends the parse. CsvLine quotes and doubles in the way readQuoted undoes.
 */
#include "exchange/csv.h"

#include "platform/text_codec.h"

namespace exchange {

namespace {

class CsvParser {
public:
    // Only a view is kept, so the bytes must outlive the parser; the fields are copied into
    // strings of their own.
    explicit CsvParser(std::string_view bytes) : text_(bytes) {}

    CsvTable parse();

private:
    // One row from pos_; false with error_ set when it is malformed.
    bool readRow(CsvRow& row);
    bool readQuoted(std::string& field, int startLine);
    void readUnquoted(std::string& field);
    bool atRowEnd() const { return pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r'; }
    // Steps over CR LF, LF or a lone CR, counting the line.
    void skipLineEnd();
    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(int line, std::string reason) {
        error_ = CsvError{line, std::move(reason)};
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::optional<CsvError> error_;
};

void CsvParser::skipLineEnd() {
    // Both tests run in turn, so CR LF is stepped over as one line end and counted once.
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++line_;
}

bool CsvParser::readQuoted(std::string& field, int startLine) {
    ++pos_;  // the opening quote
    while (true) {
        std::size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos) {
            // An unclosed quote swallows the rest of the text, so the line where the row began is
            // reported, not the last one.
            return fail(startLine, "a quoted field is not closed");
        }
        for (std::size_t i = pos_; i < quote; ++i) {
            if (text_[i] == '\n') ++line_;
        }
        field.append(text_.substr(pos_, quote - pos_));
        pos_ = quote + 1;
        // Two quotes in a row stand for one: for "a""b" the first pass appends a, this branch adds
        // a quote, and the second pass appends b, giving a"b.
        if (pos_ < text_.size() && text_[pos_] == '"') {
            field.push_back('"');
            ++pos_;
            continue;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && !atRowEnd()) {
            return fail(line_, "a character follows a closing quote");
        }
        return true;
    }
}

void CsvParser::readUnquoted(std::string& field) {
    std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '"' && !atRowEnd()) ++pos_;
    field.assign(text_.substr(start, pos_ - start));
}

bool CsvParser::readRow(CsvRow& row) {
    row.line = line_;
    while (true) {
        std::string field;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            if (!readQuoted(field, row.line)) return false;
        } else {
            // The reader also stops at a quote, which is how the next line can tell a stray one
            // from the end of the field.
            readUnquoted(field);
            if (pos_ < text_.size() && text_[pos_] == '"') return fail(line_, "a quote inside an unquoted field");
        }
        if (field.find('\0') != std::string::npos) return fail(row.line, "the text holds a zero byte");
        if (!platform::IsValidUtf8(field)) return fail(row.line, "the text is not UTF-8");
        row.fields.push_back(std::move(field));
        if (pos_ < text_.size() && text_[pos_] == ',') {
            // The loop then reads one more field even if the row ends here, so "a," gives two
            // fields, the second empty.
            ++pos_;
            continue;
        }
        skipLineEnd();
        return true;
    }
}

CsvTable CsvParser::parse() {
    CsvTable table;
    // A UTF-8 byte order mark is skipped, or it would become part of the first header field.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    while (pos_ < text_.size()) {
        if (atRowEnd()) {
            skipLineEnd();
            continue;
        }
        CsvRow row;
        if (!readRow(row)) break;
        // The first row sets the number of fields, and each later row must match it exactly.
        if (!table.rows.empty() && row.fields.size() != table.rows.front().fields.size()) {
            fail(row.line, "the row has " + std::to_string(row.fields.size()) + " fields, the header " +
                               std::to_string(table.rows.front().fields.size()));
            break;
        }
        table.rows.push_back(std::move(row));
    }
    if (error_) {
        // A table with an error has no rows, so rows read before the failure are not handed on.
        table.rows.clear();
        table.error = std::move(error_);
    }
    return table;
}

bool NeedsQuotes(const std::string& field) {
    // front() and back() below need at least one character.
    if (field.empty()) return false;
    return field.find_first_of(",\"\r\n") != std::string::npos || field.front() == ' ' || field.back() == ' ';
}

}  // namespace

CsvTable ReadCsv(std::string_view bytes) { return CsvParser(bytes).parse(); }

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line.push_back(',');
        const std::string& field = fields[i];
        if (!NeedsQuotes(field)) {
            line.append(field);
            continue;
        }
        line.push_back('"');
        for (char c : field) {
            // A quote inside the field is written twice: a"b becomes "a""b".
            if (c == '"') line.push_back('"');
            line.push_back(c);
        }
        line.push_back('"');
    }
    line.append("\r\n");
    return line;
}

}  // namespace exchange
