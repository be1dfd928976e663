#include "exchange/csv.h"

#include "platform/text_codec.h"

namespace exchange {

namespace {

class CsvParser {
public:
    explicit CsvParser(std::string_view bytes) : text_(bytes) {}

    CsvTable Parse();

private:
    // One row from pos_; false with error_ set when it is malformed.
    bool ReadRow(CsvRow& row);
    bool ReadQuoted(std::string& field, int startLine);
    void ReadUnquoted(std::string& field);
    bool AtRowEnd() const { return pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r'; }
    // Steps over CR LF, LF or a lone CR, counting the line.
    void SkipLineEnd();
    bool Fail(int line, std::string reason) {
        error_ = CsvError{line, std::move(reason)};
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::optional<CsvError> error_;
};

void CsvParser::SkipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++line_;
}

bool CsvParser::ReadQuoted(std::string& field, int startLine) {
    ++pos_;  // the opening quote
    while (true) {
        std::size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos) {
            return Fail(startLine, "a quoted field is not closed");
        }
        for (std::size_t i = pos_; i < quote; ++i) {
            if (text_[i] == '\n') ++line_;
        }
        field.append(text_.substr(pos_, quote - pos_));
        pos_ = quote + 1;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            field.push_back('"');
            ++pos_;
            continue;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && !AtRowEnd()) {
            return Fail(line_, "a character follows a closing quote");
        }
        return true;
    }
}

void CsvParser::ReadUnquoted(std::string& field) {
    std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '"' && !AtRowEnd()) ++pos_;
    field.assign(text_.substr(start, pos_ - start));
}

bool CsvParser::ReadRow(CsvRow& row) {
    row.line = line_;
    while (true) {
        std::string field;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            if (!ReadQuoted(field, row.line)) return false;
        } else {
            ReadUnquoted(field);
            if (pos_ < text_.size() && text_[pos_] == '"') return Fail(line_, "a quote inside an unquoted field");
        }
        if (field.find('\0') != std::string::npos) return Fail(row.line, "the text holds a zero byte");
        if (!platform::IsValidUtf8(field)) return Fail(row.line, "the text is not UTF-8");
        row.fields.push_back(std::move(field));
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            continue;
        }
        SkipLineEnd();
        return true;
    }
}

CsvTable CsvParser::Parse() {
    CsvTable table;
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    while (pos_ < text_.size()) {
        if (AtRowEnd()) {
            SkipLineEnd();
            continue;
        }
        CsvRow row;
        if (!ReadRow(row)) break;
        if (!table.rows.empty() && row.fields.size() != table.rows.front().fields.size()) {
            Fail(row.line, "the row has " + std::to_string(row.fields.size()) + " fields, the header " +
                               std::to_string(table.rows.front().fields.size()));
            break;
        }
        table.rows.push_back(std::move(row));
    }
    if (error_) {
        table.rows.clear();
        table.error = std::move(error_);
    }
    return table;
}

bool NeedsQuotes(const std::string& field) {
    if (field.empty()) return false;
    return field.find_first_of(",\"\r\n") != std::string::npos || field.front() == ' ' || field.back() == ' ';
}

}  // namespace

CsvTable ReadCsv(std::string_view bytes) { return CsvParser(bytes).Parse(); }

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
            if (c == '"') line.push_back('"');
            line.push_back(c);
        }
        line.push_back('"');
    }
    line.append("\r\n");
    return line;
}

}  // namespace exchange
