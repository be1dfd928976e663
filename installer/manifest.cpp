/*
 * Reads the installer's manifest and rejects the whole of it when one part is damaged.
 * ParseManifest takes an ignored line and the default target, then alternates ReadHeader, for five
 * lines, with ReadSourceFiles, which runs up to a marker telling whether another component
 * follows. They share one stream that ReadLine moves forward, so the order of the calls is the
 * file format. ReadManifest opens the file and gives both kinds of failure the same message.
 */
#include "installer/manifest.h"

#include <limits>
#include <utility>

#include "platform/stream.h"
#include "platform/text_codec.h"

namespace installer {

namespace {

// A UTF-8 character takes at most four bytes, so no line of 255 characters is longer.
constexpr std::size_t MaxLineBytes = MaxLineLength * 4;

enum class LineRead { Line, End, Damaged };

// One line without its line end; End when the file has no more bytes.
LineRead ReadLine(platform::InStream& in, std::string& line) {
    line.clear();
    // Only a file with no bytes left is End. An empty line is a Line without text, and a last line
    // without a newline still counts.
    if (in.remaining() == 0) return LineRead::End;
    uint8_t byte = 0;
    while (in.remaining() > 0) {
        if (!in.readU8(byte)) return LineRead::Damaged;
        if (byte == '\n') break;
        if (line.size() == MaxLineBytes + 1) return LineRead::Damaged;  // room for the "\r"
        line.push_back(static_cast<char>(byte));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = platform::StoredTextToUtf8(line);
    // The byte limit above only bounds the buffer; this one counts characters after the conversion
    // to UTF-8.
    return platform::CharacterCount(line) <= MaxLineLength ? LineRead::Line : LineRead::Damaged;
}

bool HasControlCharacter(const std::string& text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

bool IsText(const std::string& text, std::size_t maxCharacters) {
    return platform::CharacterCount(text) <= maxCharacters && !HasControlCharacter(text);
}

// A decimal number at the start of the line after blanks; the rest is ignored and
// no digits at all read as 0. A number beyond 32 bits is damage.
bool ParseSpaceNeeded(const std::string& line, int32_t& value) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    int64_t number = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        number = number * 10 + (line[i] - '0');
        // Tested after each digit, so the 64-bit number cannot overflow however many follow. One
        // more than the maximum is let through for the sake of -2147483648; without the minus,
        // 2147483648 fails below.
        if (number > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) number = -number;
    if (number > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool ReadHeader(platform::InStream& in, ManifestComponent& component, bool first) {
    std::string lines[5];
    for (std::string& line : lines) {
        if (ReadLine(in, line) != LineRead::Line) return false;
    }
    component.GroupName = lines[0];
    component.ComponentTitle = lines[1];
    component.SubDirectory = lines[2];
    component.ProgramFile = lines[3];
    if (!IsText(component.GroupName, MaxGroupNameLength) || !IsText(component.ComponentTitle, MaxFieldLength) ||
        !IsText(component.SubDirectory, MaxFieldLength) || !IsText(component.ProgramFile, MaxFieldLength)) {
        return false;
    }
    // An empty subdirectory means the target itself. Otherwise the final separator is required,
    // because target, subdirectory and program file are later joined without adding one.
    if (!component.SubDirectory.empty() && !IsSafeRelativePath(component.SubDirectory, true)) return false;
    if (!IsSafeRelativePath(component.ProgramFile, false)) return false;
    if (!ParseSpaceNeeded(lines[4], component.SpaceNeeded)) return false;
    // A later component may need 0 bytes.
    return !(first && component.SpaceNeeded == 0);
}

enum class After { NextComponent, End, Damaged };

// The source file lines up to the component's end marker.
After ReadSourceFiles(platform::InStream& in, ManifestComponent& component) {
    std::string line;
    for (;;) {
        LineRead read = ReadLine(in, line);
        if (read == LineRead::End) return After::End;
        if (read == LineRead::Damaged) return After::Damaged;
        // Markers count anywhere in a line and are looked for before the path check. A line
        // holding both means that another component follows.
        if (line.find(">>") != std::string::npos) return After::NextComponent;
        if (line.find("<<") != std::string::npos) return After::End;
        // The 25th path is accepted, a 26th is damage.
        if (component.SourceFiles.size() == MaxSourceFiles || HasControlCharacter(line) ||
            !IsSafeRelativePath(line, false)) {
            return After::Damaged;
        }
        component.SourceFiles.push_back(line);
    }
}

}  // namespace

bool IsSafeRelativePath(const std::string& path, bool trailingSeparator) {
    if (path.empty() || (path.back() == '\\') != trailingSeparator) return false;
    const std::string names = trailingSeparator ? path.substr(0, path.size() - 1) : path;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = names.find('\\', start);
        const std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/:") != std::string::npos) {
            return false;
        }
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::optional<Manifest> ParseManifest(platform::InStream& in) {
    Manifest manifest;
    std::string line;
    if (ReadLine(in, line) != LineRead::Line) return std::nullopt;  // not used
    if (ReadLine(in, manifest.DefaultTarget) != LineRead::Line ||
        !IsText(manifest.DefaultTarget, MaxDefaultTargetLength)) {
        return std::nullopt;
    }
    for (;;) {
        ManifestComponent component;
        // Once a marker has announced another component, its whole header must follow: a file that
        // ends there is damaged, not finished.
        if (!ReadHeader(in, component, manifest.components.empty())) return std::nullopt;
        const After after = ReadSourceFiles(in, component);
        if (after == After::Damaged) return std::nullopt;
        manifest.components.push_back(std::move(component));
        // After the eighth component's ">>" reading stops, as at "<<".
        if (after == After::End || manifest.components.size() == MaxComponents) return manifest;
    }
}

platform::FileReading<Manifest> ReadManifest(const std::string& installerDirectory) {
    platform::FileReading<Manifest> read;
    read.outcome.file = ManifestFileName;
    platform::InStream in;
    if (!in.open(installerDirectory + "/" + ManifestFileName)) {
        read.outcome = platform::OpenFailure(ManifestFileName, in);
    } else if (std::optional<Manifest> parsed = ParseManifest(in)) {
        read.value = std::move(*parsed);
        return read;
    } else {
        read.outcome.status = platform::FileStatus::Damaged;
    }
    // Set after the branches because OpenFailure replaces the whole outcome; the value stays empty
    // on both ways here.
    read.outcome.message = platform::Message{ManifestUnreadableText, "ERROR", platform::MessageIcon::Stop};
    return read;
}

}  // namespace installer
