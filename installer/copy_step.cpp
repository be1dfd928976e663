/*
 * Installs the manifest's files one small step at a time, so the host can redraw between calls.
 * CopyStep keeps its place in the CopyState, a component index and a file index, and each call
 * copies one file, moves to the next component or finishes. CopyComponentFile does the copying and
 * reports a skipped file as written, so only a real failure stops the run. Data files already at
 * the target are left as they are.
 */
#include "installer/copy_step.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "installer/drives.h"
#include "installer/expansion.h"
#include "installer/manifest.h"
#include "installer/program_manager.h"
#include "platform/letter_case.h"
#include "platform/message_box.h"

namespace installer {

namespace {

// The prefix is compared as given, so it must already be in folded case. Text that ends before the
// prefix does is no match.
bool StartsWithFolded(const std::string& text, std::size_t at, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (at + i >= text.size()) return false;
        if (platform::FoldedLetter(text[at + i]) != prefix[i]) return false;
    }
    return true;
}

// Rounds to the nearest whole percent: 2 of 3 gives 403 / 6 = 67. The total must not be zero.
int Percent(std::size_t done, std::size_t total) {
    return static_cast<int>((done * 200 + total) / (total * 2));
}

}  // namespace

// Both tests match beginnings only, so "database.exe" and "X.DATA" count too. The extension starts
// after the first dot.
bool IsKeptDataName(const std::string& name) {
    if (StartsWithFolded(name, 0, "DATA")) return true;
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    for (const char* extension : {"DAT", "CNT", "SHR", "LST", "CMB", "CAT", "STD"}) {
        if (StartsWithFolded(name, dot + 1, extension)) return true;
    }
    return false;
}

platform::FileOutcome CopyComponentFile(const CopyPlan& plan, std::size_t component, std::size_t file) {
    const ManifestComponent& current = plan.manifest.components[component];
    const std::string& sourceName = current.SourceFiles[file];
    std::string source = sourceName;
    for (char& c : source) {
        if (c == '\\') c = '/';
    }
    source = plan.installerDirectory + "/" + source;
    // The file goes straight into the component's directory, whatever directory of
    // the disk it came from.
    const std::optional<std::string> name = ExpandedName(source, sourceName.substr(sourceName.rfind('\\') + 1));
    const std::optional<std::string> directory = HostPath(plan.targetText + current.SubDirectory);
    // A file the disk lacks is skipped, as it always was; a target that does not take
    // a file is not.
    if (!name) return {source, platform::FileStatus::Written, 0, std::nullopt};
    if (!directory) return {plan.targetText, platform::FileStatus::NotWritten, ENOENT, std::nullopt};
    const std::string destination = *directory + *name;
    struct stat existing {};
    // lstat does not follow links, so even a dangling link counts as existing and is kept.
    if (IsKeptDataName(*name) && ::lstat(destination.c_str(), &existing) == 0) {
        return {destination, platform::FileStatus::Written, 0, std::nullopt};
    }
    // The program runs whatever mode its compressed form had on the disk.
    const std::optional<std::string> program = HostPath(plan.targetText + current.SubDirectory + current.ProgramFile);
    const platform::FileOutcome copied = CopyWithExpansion(source, destination);
    if (copied.failed()) return copied;
    if (program && destination == *program) ::chmod(destination.c_str(), 0755);
    return copied;
}

// Busy turns away a call that arrives while another is still running, for instance during a
// message.
void CopyStep(const CopyPlan& plan, CopyState& state, CopyStepHost& host) {
    if (state.Busy) return;
    state.Busy = true;
    const std::size_t n = plan.manifest.components[state.componentIndex].SourceFiles.size();
    const std::size_t k = state.fileIndex;
    // The file index runs one past the count: two files take two copying calls, one to show 100
    // and one to move on.
    if (k == n) {
        host.setProgress(100);
        ++state.fileIndex;
    } else if (k > n) {
        if (state.componentIndex + 1u < plan.manifest.components.size()) {
            ++state.componentIndex;
            host.setCaption(plan.manifest.components[state.componentIndex].ComponentTitle);
            state.fileIndex = 0;
            host.setProgress(10);
        } else {
            RegisterWithProgramManager(plan.manifest, plan.targetText,
                                       [&host](const platform::Message& message) { return host.tell(message); });
            host.finish();
        }
    } else {
        const platform::FileOutcome copied = CopyComponentFile(plan, state.componentIndex, k);
        if (copied.failed()) {
            // A target that does not take a file must not end in a program that is
            // registered but not there.
            host.tell({"Cannot copy the files to the directory " + plan.targetText + "!\r" + platform::Describe(copied),
                       "ERROR", platform::MessageIcon::Stop});
            // Cleared before the host hears of the failure; the file index has not moved, so
            // another call would retry the same file.
            state.Busy = false;
            host.copyFailed();
            return;
        }
        ++state.fileIndex;
        host.setProgress(Percent(k + 1, n));
    }
    state.Busy = false;
}

}  // namespace installer
