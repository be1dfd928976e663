/*
 * Tells UTF-8 bytes from Windows-1252 bytes, converts the latter, and counts or cuts text by code
 * points. Conversion runs the validity check first and re-encodes byte by byte only when that
 * check fails. The counting and cutting functions check nothing and merely skip continuation
 * bytes, so they expect text that is already UTF-8.
 */
#include "platform/text_codec.h"

#include <cstdint>

namespace platform {

namespace {
// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes, kept as C1 controls.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are the longest form written here, enough for values up to 0xFFFF; the callers pass
// a byte or a char16_t from the table. The euro sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra;
        char32_t min;
        char32_t value;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; min = 0x80; value = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; min = 0x800; value = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; min = 0x10000; value = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the text fails: a lead byte that needs 2 more, with
        // only 2 bytes left including itself, gives 2 <= 2. This also keeps the loop below inside
        // the view.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(d)) return false;
            value = (value << 6) | (d & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, but a two-byte sequence must
        // hold at least 0x80.
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string StoredTextToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) out += ch;
        else if (c < 0xA0 && Cp1252High[c - 0x80] != 0) AppendUtf8(out, Cp1252High[c - 0x80]);
        else AppendUtf8(out, c);
    }
    return out;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char ch : utf8) {
        if (!IsContinuation(static_cast<unsigned char>(ch))) ++count;
    }
    return count;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t maxCharacters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(utf8[i]))) {
            // The cut waits for the lead byte of the first character too many, so the last one
            // kept has all its continuation bytes. The result is a view into the caller's bytes
            // and lives no longer than they do.
            if (count == maxCharacters) return utf8.substr(0, i);
            ++count;
        }
    }
    return utf8;
}

}  // namespace platform
