/*
 * Registers each component of the manifest in the desktop menu by writing three small text files:
 * a directory entry for the group, a menu fragment, and a desktop entry that starts the program.
 * The three are tied together by strings derived from the group name, so the file names, the
 * category and the menu's references must change together. Names pass through a different escaping
 * for each place they appear in: file name, desktop entry value, XML text or command line. The
 * first component that fails ends the run with one warning.
 */
#include "installer/program_manager.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "installer/beep.h"
#include "installer/drives.h"
#include "installer/manifest.h"
#include "platform/file_outcome.h"
#include "platform/message_box.h"
#include "platform/stream.h"

namespace installer {

namespace {

constexpr const char* Vendor = "kivrolen";

// Letters and digits stay; every other byte becomes "_" and two hex digits, so that
// different names never share a file name and no name leaves its folder.
std::string FileNamePart(const std::string& text) {
    // "My App" becomes "My_20App". "_" is itself escaped, to "_5F", so a name that already
    // contains "_20" cannot collide with one that contains a blank.
    static const char digits[] = "0123456789ABCDEF";
    std::string part;
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            part.push_back(c);
        } else {
            // char may be signed; without the cast a byte from 0x80 up would give a negative index
            // into `digits`.
            const auto byte = static_cast<unsigned char>(c);
            part += {'_', digits[byte >> 4], digits[byte & 0xF]};
        }
    }
    return part;
}

// A string value of a desktop entry.
std::string EntryValue(const std::string& text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Backslash introduces escapes in these values, so a literal one is doubled. Only the
        // blank at index 0 needs "\s", since any after it is no longer leading.
        if (c == '\\') value += "\\\\";
        else if (c == ' ' && i == 0) value += "\\s";  // leading blanks would be dropped
        else value.push_back(c);
    }
    return value;
}

// Needed only for the group's visible name in the menu; the other inserted strings consist of
// letters, digits, "_", "-" and ".".
std::string XmlText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default: escaped.push_back(c);
        }
    }
    return escaped;
}

// Makes missing parent directories first; ones that already exist are no error. The text takes the
// file's place only at commit, and after a failure the stream is discarded.
platform::FileOutcome WriteTextFile(const std::string& directory, const std::string& name, const std::string& text) {
    const std::string path = directory + "/" + name;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return {path, platform::FileStatus::NotWritten, error.value(), std::nullopt};
    platform::OutStream out;
    const bool written = out.create(path) && out.writeBytes(text.data(), text.size()) && out.commit();
    if (!written) out.discard();
    return platform::WriteOutcome(path, out, written);
}

// The first file of the component's registration that could not be written; Written
// when all were.
platform::FileOutcome RegisterComponent(const ManifestComponent& component, const std::string& targetText) {
    // HostPath turns the DOS form into a path on this system. Without such a drive there is
    // nothing to start, so the outcome is a failure with ENOENT, naming the target as the user
    // typed it.
    const std::optional<std::string> program = HostPath(targetText + component.SubDirectory + component.ProgramFile);
    if (!program) return {targetText, platform::FileStatus::NotWritten, ENOENT, std::nullopt};
    const std::string programDirectory = std::filesystem::path(*program).parent_path().string();
    const std::string group = FileNamePart(component.GroupName);
    const std::string directoryFile = std::string(Vendor) + "-" + group + ".directory";
    // Appears in the menu's Include and in the item's Categories, which is what puts the item into
    // the submenu. Components with the same GroupName get the same category and so share one
    // submenu.
    const std::string category = "X-Kivrolen-" + group;

    const std::string directoryEntry =
        "[Desktop Entry]\nType=Directory\nName=" + EntryValue(component.GroupName) + "\n";
    // No DOCTYPE: menu readers do not validate, and a merged menu needs none.
    const std::string menu =
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + XmlText(component.GroupName) + "</Name>\n"
        "    <Directory>" + directoryFile + "</Directory>\n"
        "    <Include>\n"
        "      <Category>" + category + "</Category>\n"
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    const std::string item = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=" + EntryValue(component.ComponentTitle) + "\n"
                             "Exec=" + DesktopExec(*program) + "\n"
                             "Path=" + EntryValue(programDirectory) + "\n"
                             "Terminal=false\n"
                             "Categories=" + category + ";\n";
    const std::string data = DataHome();
    // In writing order: the item comes last, so that the group it belongs to is already described
    // when it appears.
    const struct {
        std::string directory, name, text;
    } files[] = {
        {data + "/desktop-directories", directoryFile, directoryEntry},
        {ConfigHome() + "/menus/applications-merged", std::string(Vendor) + "-" + group + ".menu", menu},
        {data + "/applications",
         std::string(Vendor) + "-" + group + "-" + FileNamePart(component.ComponentTitle) + ".desktop", item},
    };
    // All of a component's files or none: half a registration is a broken menu entry.
    for (std::size_t i = 0; i < std::size(files); ++i) {
        platform::FileOutcome written = WriteTextFile(files[i].directory, files[i].name, files[i].text);
        if (written.failed()) {
            // Removes the files before the failed one: if the item (i = 2) fails, the directory
            // entry and the menu go. The failed file itself was discarded by WriteTextFile.
            for (std::size_t j = 0; j < i; ++j) std::remove((files[j].directory + "/" + files[j].name).c_str());
            return written;
        }
    }
    return {data + "/applications", platform::FileStatus::Written, 0, std::nullopt};
}

}  // namespace

// Two layers of escaping, in this order, because a reader undoes the string value first and the
// quoting second. For a program "/opt/a$b" the quoting gives "/opt/a\$b", and EntryValue then
// doubles the backslash to "/opt/a\\$b". A "%" becomes "%%". The opening quote is the first
// character, so EntryValue's rule for a leading blank never applies here.
std::string DesktopExec(const std::string& program) {
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
        if (c == '%') quoted.push_back('%');  // a field code otherwise
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return EntryValue(quoted);
}

// Components registered before the failing one stay registered. A manifest without components
// answers true.
bool RegisterWithProgramManager(const Manifest& manifest, const std::string& targetText,
                                const platform::MessageSink& tell) {
    for (const ManifestComponent& component : manifest.components) {
        const platform::FileOutcome registered = RegisterComponent(component, targetText);
        if (registered.failed()) {
            // Sounded before `tell`, so that it accompanies the box and does not follow it.
            PlaySound(Sound::Information);
            tell({"Could not install the application into the Program Manager! Try to do it manually "
                  "(File/New in Program Manager).\r" + platform::Describe(registered),
                  "WARNING", platform::MessageIcon::Information});
            return false;
        }
    }
    return true;
}

}  // namespace installer
