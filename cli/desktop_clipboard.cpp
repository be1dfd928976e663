/*
 * Puts text on the desktop's clipboard, reads it back and clears it by running small outside
 * tools. Find picks the tools from the display variables and PATH, and the object it answers
 * remembers their full paths for put, read and clear. Those three go through Run, which starts a
 * tool, feeds its standard input, gathers its output when asked and waits for its exit status.
 * Separately, ClipboardClearSeconds looks up in the settings file how long a copied text may stay.
 */
#include "cli/desktop_clipboard.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

// The window program's Security settings: their defaults and limits (data only).
#include "core/ui/security_settings.h"

// Handed to the tool, which needs the display variables to find the desktop.
extern char** environ;

namespace cli {

namespace {

// The program of that name on PATH, or empty.
std::string OnPath(const std::string& name) {
    // An empty entry means the current directory, as in a shell: with "/usr/bin::/bin" the places
    // tried are /usr/bin, "." and /bin, in that order.
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        const std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

// Runs the tool with `input` on its standard input; answers its exit status (-1 when
// it could not run) and, when `output` is given, what it printed.
int Run(const std::vector<std::string>& words, std::string_view input, std::string* output) {
    // Both pipes close on exec, so the child keeps only the ends copied to its descriptors 0 and
    // 1. If it also held the writing end of its own input, it would never see that input end.
    int in[2], out[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (output != nullptr && ::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // Without an output to fill, what the tool prints goes to /dev/null instead of mixing with the
    // command's own output.
    if (output != nullptr) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::vector<std::string> copies = words;
    // The pointers lead into copies, which must not change until the spawn is done. The first word
    // has to be a path, since posix_spawn does not search PATH.
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    // The parent's copy of the writing end must go, or the read loop below would wait forever for
    // the end of the output.
    if (output != nullptr) ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        if (output != nullptr) ::close(out[0]);
        return -1;
    }
    // The input is written whole before any output is read. The one caller that takes output gives
    // no input, so neither side waits on a full pipe.
    for (std::size_t written = 0; written < input.size();) {
        const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
    if (output != nullptr) {
        char chunk[4096];
        for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            output->append(chunk, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool ended by a signal has no exit status and answers -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<DesktopClipboard> DesktopClipboard::Find(std::string& problem) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    DesktopClipboard clipboard;
    // Wayland is asked first, so a session with both variables set uses its tools. If one is
    // missing the answer is a problem, not a fall back to xclip. A variable that is set but empty
    // counts as unset.
    if (wayland != nullptr && *wayland != '\0') {
        clipboard.wayland_ = true;
        clipboard.copy_ = OnPath("wl-copy");
        clipboard.paste_ = OnPath("wl-paste");
        if (clipboard.copy_.empty() || clipboard.paste_.empty()) {
            problem = "wl-copy and wl-paste are needed on Wayland: install the package wl-clipboard";
            return std::nullopt;
        }
        return clipboard;
    }
    if (x11 != nullptr && *x11 != '\0') {
        clipboard.copy_ = clipboard.paste_ = OnPath("xclip");
        if (clipboard.copy_.empty()) {
            problem = "xclip is needed on X11: install the package xclip";
            return std::nullopt;
        }
        return clipboard;
    }
    problem = "there is no desktop to hold a clipboard: neither WAYLAND_DISPLAY nor DISPLAY is set";
    return std::nullopt;
}

bool DesktopClipboard::put(std::string_view text, std::string& problem) const {
    // The secret goes through a pipe: an argument would show in every process list.
    const int status = wayland_ ? Run({copy_}, text, nullptr) : Run({copy_, "-selection", "clipboard", "-in"}, text, nullptr);
    if (status == 0) return true;
    problem = copy_ + (status < 0 ? " could not be run" : " failed (exit status " + std::to_string(status) + ")");
    return false;
}

std::optional<std::string> DesktopClipboard::read() const {
    std::string text;
    // Without --no-newline, wl-paste may add a line end that is not part of the clipboard.
    const int status = wayland_ ? Run({paste_, "--no-newline"}, "", &text)
                                : Run({paste_, "-selection", "clipboard", "-out"}, "", &text);
    if (status != 0) return std::nullopt;
    return text;
}

bool DesktopClipboard::clear() const {
    // xclip is given an empty text to hold in place of the old one.
    return (wayland_ ? Run({copy_, "--clear"}, "", nullptr) : Run({copy_, "-selection", "clipboard", "-in"}, "", nullptr)) ==
           0;
}

int ClipboardClearSeconds() {
    const core::SecuritySettings defaults;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path directory;
    if (config != nullptr && *config != '\0') directory = config;
    else if (home != nullptr && *home != '\0') directory = std::filesystem::path(home) / ".config";
    else return defaults.clipboardClearSeconds;
    std::ifstream in(directory / "kivrolen" / "kivrolen.ini");
    std::string line, section;
    // A line longer than any the settings write is no setting.
    constexpr std::size_t LongestLine = 256;
    // A file that cannot be opened gives no lines, so the default stands. The first matching key
    // in [Security] decides: a bad value ends the search.
    while (std::getline(in, line)) {
        if (line.size() > LongestLine) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            section = line;
            continue;
        }
        constexpr std::string_view key = "ClipboardClearSeconds=";
        if (section != "[Security]" || line.rfind(key, 0) != 0) continue;
        const std::string value = line.substr(key.size());
        // Four digits at most and nothing but digits, so stoi can neither throw nor overflow.
        if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos) break;
        const int seconds = std::stoi(value);
        if (seconds >= core::SecuritySettings::MinClipboardClearSeconds &&
            seconds <= core::SecuritySettings::MaxClipboardClearSeconds) {
            return seconds;
        }
        break;
    }
    return defaults.clipboardClearSeconds;
}

}  // namespace cli
