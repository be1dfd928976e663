/*
 * Checks field texts before they become a record and answers with a message for the first obstacle
 * found, leaving the texts unaltered. RecordProblem looks at the Date and the Locked Destination
 * first, then at the length and the control characters of each field in turn.
 * NotesWithBookLineBreaks is a separate step to run before it, since its result can be longer than
 * its input.
 */
#include "exchange/record_check.h"

#include "platform/text_codec.h"

namespace exchange {

namespace {

// The cast matters where char is signed: the bytes of multi-byte UTF-8 characters would be
// negative there and count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// What a control character in the field makes of it, or empty when it holds none
// that the field refuses.
std::string ControlProblem(int field, const std::string& text) {
    for (char c : text) {
        if (!IsControl(c)) continue;
        const bool lineBreak = c == '\r' || c == '\n';
        if (field == core::NotesField && (lineBreak || c == '\t')) continue;
        return core::FieldName(field) + (lineBreak ? " holds a line break" : " holds a control character");
    }
    return {};
}

}  // namespace

// Only the shape is tested, with slashes at offsets 2 and 5 and digits elsewhere; "99/99/99"
// passes.
bool IsStoredDate(std::string_view text) {
    if (text.size() != 8) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool slash = i == 2 || i == 5;
        if (slash ? text[i] != '/' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

std::string NotesWithBookLineBreaks(std::string_view notes) {
    std::string text;
    text.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] == '\r' || notes[i] == '\n') {
            // Skipping the line feed of a pair keeps it one break; "a\r\n\nb" thus has two breaks,
            // not three.
            if (notes[i] == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') ++i;
            text += "\r\n";
        } else {
            text += notes[i];
        }
    }
    return text;
}

std::string RecordProblem(const RecordFields& fields) {
    if (!fields[core::DateField].empty() && !IsStoredDate(fields[core::DateField])) {
        return "Date \"" + fields[core::DateField] + "\" is not a date in the form YY/MM/DD";
    }
    if (fields[core::LockedDestinationField].empty()) return EmptyDestinationMessage;
    for (int field = 0; field < core::CardFieldCount; ++field) {
        const std::string& text = fields[static_cast<std::size_t>(field)];
        const std::size_t length = platform::CharacterCount(text);
        const std::size_t limit = core::FieldTextLimit(field);
        if (length > limit) {
            return core::FieldName(field) + " has " + std::to_string(length) + " characters, at most " +
                   std::to_string(limit) + " fit";
        }
        std::string problem = ControlProblem(field, text);
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace exchange
