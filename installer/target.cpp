/*
 * Turns the typed target into directories that files can be copied to. ValidateTarget tests the
 * drive letter, the free space and the form of the name before it makes anything, so a text
 * refused by those tests leaves nothing on the disk. A directory that already exists counts as not
 * made; CanEnter then separates that case, which the user may accept, from a directory that could
 * not be created.
 */
#include "installer/target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "installer/beep.h"
#include "installer/drives.h"
#include "installer/manifest.h"
#include "platform/letter_case.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace installer {

namespace {

constexpr std::size_t MaxNameLength = 8;

void Refuse(const platform::MessageSink& tell, const char* text, const char* caption) {
    PlaySound(Sound::Stop);
    tell({text, caption, platform::MessageIcon::Stop});
}

// Makes one directory. The last one tried is kept for the check that follows.
bool MakeDirectory(const std::string& dosPath, std::string& lastTried) {
    // A path that HostPath cannot translate leaves `lastTried` empty, which CanEnter rejects.
    // mkdir also fails when the directory exists, so false does not yet mean that the directory is
    // unusable.
    const std::optional<std::string> path = HostPath(dosPath);
    lastTried = path.value_or(std::string());
    return path && ::mkdir(path->c_str(), 0777) == 0;
}

// Makes `base` + each level of `relative` ("A\B\"); only the deepest level counts.
bool MakeLevels(const std::string& base, const std::string& relative, std::string& lastTried) {
    // For "A\B\" the backslashes at 1 and 3 give `base` + "A", then `base` + "A\B". An "A" that
    // already exists does not matter, as the result for "A\B" replaces its own. An empty
    // `relative` makes nothing and answers true.
    bool made = true;
    for (std::size_t i = 0; i < relative.size(); ++i) {
        if (relative[i] == '\\') made = MakeDirectory(base + relative.substr(0, i), lastTried);
    }
    return made;
}

// Whether the directory could become the current directory.
bool CanEnter(const std::string& path) {
    struct stat status {};
    // stat comes first because access alone would also accept an executable file. On a directory,
    // X_OK asks for the right to search it.
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string TargetText(const std::string& editText) {
    if (!editText.empty() && editText.back() == '\\') return editText;
    return editText + "\\";
}

bool IsValidDirectoryName(const std::string& path) {
    // Three characters guarantee that path[0] to path[2] exist for the tests below.
    if (platform::CharacterCount(path) < 3) return false;
    const char drive = path[0];
    if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) || path[1] != ':') return false;
    // A path relative to a drive's current directory has no meaning here.
    if (path[2] != '\\') return false;
    if (path.find_first_of(" \"+,;<=>[]|/") != std::string::npos) return false;
    std::size_t start = 3;
    // ".." (or ".") would lead out of the drive's root or nowhere.
    auto isDots = [](std::string_view name) { return name == "." || name == ".."; };
    // In "C:\MYDIR\" the first name runs from 3 up to 8; `start` then becomes 9, the end of the
    // text, where no further backslash is found.
    for (std::size_t end = path.find('\\', start); end != std::string::npos; end = path.find('\\', start)) {
        const std::string_view name = std::string_view(path).substr(start, end - start);
        if (platform::CharacterCount(name) > MaxNameLength || isDots(name)) return false;
        start = end + 1;
    }
    return !isDots(std::string_view(path).substr(start));
}

TargetCheck ValidateTarget(const std::string& targetText, const Manifest& manifest, const platform::MessageSink& tell) {
    const char first = targetText.empty() ? '\0' : targetText[0];
    // A counts as 1 and C as 67 - 65 + 1 = 3, so A and B are refused.
    const int drive = static_cast<unsigned char>(platform::FoldedLetter(first)) - 'A' + 1;
    if (drive < 3) {
        Refuse(tell, "Invalid disk drive letter!", "INFO");
        return TargetCheck::Invalid;
    }
    // The empty list is tested first because front() needs a component, both here and further
    // down. The space is compared with the first component's need alone.
    if (manifest.components.empty() || FreeSpace(drive) < manifest.components.front().SpaceNeeded) {
        Refuse(tell, "Not enough space on the hard disk! ", "ERROR");
        return TargetCheck::Invalid;
    }
    if (!IsValidDirectoryName(targetText)) {
        Refuse(tell, "Invalid directory name! Please use the following format: C:\\MYDIR\\", "ERROR");
        return TargetCheck::Invalid;
    }

    // Level by level from the root; for "C:\A\B\" that is C:\A, then C:\A\B.
    std::string lastTried;
    // The form check above has put a backslash at index 2, so the base is "C:\" and the rest holds
    // the levels to make.
    const std::size_t root = targetText.find('\\');
    bool failed = !MakeLevels(targetText.substr(0, root + 1), targetText.substr(root + 1), lastTried);
    // Every component's directory. With one component and no subdirectory that is
    // the target itself, just made.
    if (manifest.components.size() > 1) {
        for (const ManifestComponent& component : manifest.components) {
            if (component.SubDirectory.empty()) {
                if (!MakeDirectory(targetText.substr(0, targetText.size() - 1), lastTried)) failed = true;
            } else if (!MakeLevels(targetText, component.SubDirectory, lastTried)) {
                failed = true;
            }
        }
    } else if (!manifest.components.front().SubDirectory.empty() &&
               !MakeLevels(targetText, manifest.components.front().SubDirectory, lastTried)) {
        failed = true;
    }
    if (!failed) return TargetCheck::Valid;

    // At least one directory was not made. If the last one tried can be entered, the user decides
    // whether to go on; otherwise the target is refused.
    if (!CanEnter(lastTried)) {
        Refuse(tell, "Could not create the directory!", "ERROR");
        return TargetCheck::Invalid;
    }
    const platform::MessageResult answer =
        tell({"Directory that you have specified already exists.\rPress CANCEL button to specify the different "
              "directory.\rPress OK button to continue installation (your data WILL NOT BE overwritten).",
              "INFO", platform::MessageIcon::Information, platform::MessageButtons::OkCancel});
    return answer == platform::MessageResult::Ok ? TargetCheck::Valid : TargetCheck::Stay;
}

}  // namespace installer
