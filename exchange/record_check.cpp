#include "exchange/record_check.h"

#include "platform/text_codec.h"

namespace exchange {

namespace {

bool IsStoredDate(const std::string& text) {
    if (text.size() != 8) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool slash = i == 2 || i == 5;
        if (slash ? text[i] != '/' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

}  // namespace

std::string RecordProblem(const RecordFields& fields) {
    if (!fields[core::DateField].empty() && !IsStoredDate(fields[core::DateField])) {
        return "Date \"" + fields[core::DateField] + "\" is not a date in the form YY/MM/DD";
    }
    for (int field = 0; field < core::CardFieldCount; ++field) {
        const std::string& text = fields[static_cast<std::size_t>(field)];
        const std::size_t length = platform::CharacterCount(text);
        const std::size_t limit = core::FieldTextLimit(field);
        if (length > limit) {
            return core::FieldName(field) + " has " + std::to_string(length) + " characters, at most " +
                   std::to_string(limit) + " fit";
        }
        if (field != core::NotesField && text.find_first_of("\r\n") != std::string::npos) {
            return core::FieldName(field) + " holds a line break";
        }
    }
    return {};
}

}  // namespace exchange
