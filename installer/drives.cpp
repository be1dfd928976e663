/*
 * Maps drive numbers to directories and DOS paths to paths on this system. HostPath turns the
 * letter into a number, DriveRoot builds that drive's directory from the environment and checks
 * that it exists, and the rest of the path is appended. Nothing is cached, so each call sees the
 * drives as they are then.
 */
#include "installer/drives.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/letter_case.h"

namespace installer {

namespace {

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string XdgDirectory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value == '/') return value;
    return HomeDirectory() + "/" + fallback;
}

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Gives 0 for anything but a letter, a number that DriveRoot refuses.
int DriveNumber(char letter) {
    letter = platform::FoldedLetter(letter);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;
}

}  // namespace

std::string DataHome() { return XdgDirectory("XDG_DATA_HOME", ".local/share"); }

std::string ConfigHome() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }

std::optional<std::string> DriveRoot(int number) {
    if (number < 1 || number > 26) return std::nullopt;
    std::string root;
    if (number == 3) {
        root = HomeDirectory();
    } else {
        root = DataHome() + "/kivrolen/dosdevices/" + static_cast<char>('a' + number - 1) + ":";
    }
    if (!IsDirectory(root)) return std::nullopt;
    return root;
}

int64_t FreeSpace(int number) {
    const std::optional<std::string> root = DriveRoot(number);
    struct statvfs status {};
    if (!root || ::statvfs(root->c_str(), &status) != 0) return -1;
    // Counts the blocks open to ordinary users: 1000 blocks of 4096 bytes give 4096000.
    return static_cast<int64_t>(status.f_bavail) * static_cast<int64_t>(status.f_frsize);
}

std::optional<std::string> HostPath(const std::string& dosPath) {
    if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
    const std::optional<std::string> root = DriveRoot(DriveNumber(dosPath[0]));
    if (!root) return std::nullopt;
    std::string rest = dosPath.substr(2);
    // One separator goes because one is added below, so D:APPS gives the same path as D:\APPS.
    if (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    return *root + "/" + rest;
}

}  // namespace installer
