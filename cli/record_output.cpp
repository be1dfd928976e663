#include "cli/record_output.h"


#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/data_file_format.h"
#include "entry_aids/stored_date.h"
#include "exchange/record_check.h"
#include "finding/search.h"
#include "platform/text_codec.h"

namespace cli {

namespace {

// Indexed by the core's field number, so the order must follow the core's constants. A list that
// is too short still compiles and ends in null pointers.
constexpr const char* FieldKeys[core::CardFieldCount] = {"date",      "destination", "type",      "category",
                                                         "user",      "password1",   "password2", "password3",
                                                         "expiry",    "notes"};
constexpr const char* HiddenPassword = "********";
constexpr int SummaryFields[] = {core::LockedDestinationField, core::TypeField, core::CategoryField,
                                 core::UserNameField};

// An empty password stays empty, so an unset one can be told from a hidden one. `display` affects
// only the date.
std::string Shown(int field, const core::CardRecord& record, bool showPasswords, bool display) {
    std::string text = record.Field(field);
    if (IsPasswordField(field) && !showPasswords && !text.empty()) return HiddenPassword;
    if (field == core::DateField && display) entry_aids::DateToDisplay(text);
    return text;
}

// Read once a run: a listing asks for it for every record.
int ThisYear() {
    static const int year = static_cast<int>(entry_aids::Today().year());
    return year;
}

// The Date as YYYY-MM-DD, or null when it is not a complete date.
nlohmann::ordered_json DateIsoJson(std::string_view stored) {
    std::string iso = IsoDate(stored, ThisYear());
    return iso.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(iso);
}

}  // namespace

// A number out of range gives "", not null, so the result can always be read as a string.
const char* FieldKey(int field) {
    return field >= 0 && field < core::CardFieldCount ? FieldKeys[field] : "";
}

std::optional<int> FieldByName(std::string_view name) {
    for (int field = 0; field < core::CardFieldCount; ++field) {
        // The lowest field that matches by key or title wins: "USER" and "user name" both find the
        // User Name field.
        if (finding::SameIgnoringCase(std::string(name), FieldKeys[field]) ||
            finding::SameIgnoringCase(std::string(name), core::FieldName(field))) {
            return field;
        }
    }
    return std::nullopt;
}

bool IsPasswordField(int field) {
    return field == core::Password1Field || field == core::Password2Field || field == core::Password3Field;
}

nlohmann::ordered_json JsonText(std::string_view text) {
    if (platform::IsValidUtf8(text)) return std::string(text);
    return platform::StoredTextToUtf8(text);
}

std::string JsonDump(const nlohmann::ordered_json& json) {
    // The texts are UTF-8 already; replacing instead of throwing only guards the guard.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

template <class Record>
std::size_t LineBound(const Record& record) {
    // The number's digits, the tabs and the line break.
    std::size_t size = 16;
    for (int field : SummaryFields) size += record.Field(field).size();
    return size;
}

template <class Record>
char* WriteLine(char* at, int number, const Record& record) {
    // An int has no more than 11 characters; the bound leaves 16 for them and the separators.
    at = std::to_chars(at, at + 11, number).ptr;
    for (int field : SummaryFields) {
        *at++ = '\t';
        const std::string_view text = record.Field(field);
        at = std::copy(text.begin(), text.end(), at);
    }
    *at++ = '\n';
    return at;
}

}  // namespace

std::size_t SummaryLineBound(const core::CardRecord& record) { return LineBound(record); }
std::size_t SummaryLineBound(const core::RecordView& record) { return LineBound(record); }
char* WriteSummaryLine(char* at, int number, const core::CardRecord& record) { return WriteLine(at, number, record); }
char* WriteSummaryLine(char* at, int number, const core::RecordView& record) { return WriteLine(at, number, record); }

std::string IsoDate(std::string_view stored, int thisYear) {
    if (!exchange::IsStoredDate(stored)) return "";
    const int yy = (stored[0] - '0') * 10 + (stored[1] - '0');
    // The year of those two digits among the hundred years that end with this one.
    const int year = thisYear - ((thisYear % 100) - yy + 100) % 100;
    // As "%04d-MM-DD": the year's sign counts in its four places. A listing writes one
    // for every record, which the formatted print took most of the time for.
    char digits[16];
    const auto magnitude = year < 0 ? 0u - static_cast<unsigned>(year) : static_cast<unsigned>(year);
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const std::ptrdiff_t zeros = (year < 0 ? 3 : 4) - (end - digits);
    std::string iso;
    if (year < 0) iso += '-';
    if (zeros > 0) iso.append(static_cast<std::size_t>(zeros), '0');
    iso.append(digits, static_cast<std::size_t>(end - digits));
    iso += '-';
    iso.append(stored.substr(3, 2));
    iso += '-';
    iso.append(stored.substr(6, 2));
    return iso;
}

namespace {

// Whether one of eight bytes needs an escape: one below 0x20, a quote or a backslash.
bool AnyEscaped(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101, High = 0x8080808080808080;
    // The top bit of some byte is set exactly when some byte of x is below n (n <= 128).
    const auto anyBelow = [](uint64_t x, uint64_t n) { return (x - n * Ones) & ~x & High; };
    return (anyBelow(word, 0x20) | anyBelow(word ^ ('"' * Ones), 1) | anyBelow(word ^ ('\\' * Ones), 1)) != 0;
}

}  // namespace

void AppendJsonText(std::string& out, std::string_view text) {
    // Most texts are ASCII, which is UTF-8 and needs no closer look.
    if (!core::IsPlainAscii(text.data(), text.size()) && !platform::IsValidUtf8(text)) {
        AppendJsonText(out, platform::StoredTextToUtf8(text));
        return;
    }
    constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    // The bytes that need no escape are added a run at a time, looked at eight at once.
    std::size_t run = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text.size() - at >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            if (!AnyEscaped(word)) {
                at += 8;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[at++]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(text.data() + run, at - 1 - run);
        run = at;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

namespace {

template <class Record>
void AppendJson(std::string& out, int number, const Record& record) {
    char digits[16];
    out += "{\"number\":";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    for (int field = 0; field < core::CardFieldCount; ++field) {
        if (IsPasswordField(field)) continue;
        out += ",\"";
        out += FieldKeys[field];
        out += "\":";
        AppendJsonText(out, record.Field(field));
        if (field != core::DateField) continue;
        out += ",\"date_iso\":";
        const std::string iso = IsoDate(record.Field(field), ThisYear());
        if (iso.empty()) out += "null";
        else AppendJsonText(out, iso);
    }
    out += '}';
}

}  // namespace

void AppendSummaryJson(std::string& out, int number, const core::CardRecord& record) {
    AppendJson(out, number, record);
}
void AppendSummaryJson(std::string& out, int number, const core::RecordView& record) {
    AppendJson(out, number, record);
}

std::string RecordText(int number, const core::CardRecord& record, bool showPasswords) {
    std::string text = "Record " + std::to_string(number) + "\n";
    for (int field = 0; field < core::CardFieldCount; ++field) {
        std::string value = Shown(field, record, showPasswords, true);
        // Each line break, whatever its form, ends a terminal line.
        value = exchange::NotesWithBookLineBreaks(value);
        // Leaves newlines as the only breaks; a carriage return would send the terminal's cursor
        // back over the line.
        std::erase(value, '\r');
        // The search resumes at the first inserted space, so consecutive breaks are each indented
        // once.
        for (std::size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + 1)) {
            value.insert(at + 1, "    ");
        }
        text += core::FieldName(field) + ": " + value + "\n";
    }
    return text;
}

std::string RecordJson(int number, const core::CardRecord& record, bool showPasswords) {
    nlohmann::ordered_json json;
    json["number"] = number;
    for (int field = 0; field < core::CardFieldCount; ++field) {
        // A hidden password is left out: no placeholder could be told from a real one.
        if (IsPasswordField(field) && !showPasswords) continue;
        json[FieldKeys[field]] = JsonText(Shown(field, record, showPasswords, false));
        if (field == core::DateField) json["date_iso"] = DateIsoJson(record.Field(field));
    }
    return JsonDump(json);
}

}  // namespace cli
