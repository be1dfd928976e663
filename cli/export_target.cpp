#include "cli/export_target.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/card_file.h"
#include "exchange/kdbx_sync_state.h"
#include "platform/book_lock.h"
#include "platform/stream.h"
#include "program/side_files.h"

namespace cli {

namespace {

// The file a name leads to through every link, named by its real path as far as that
// exists.
std::string Resolved(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(platform::SaveTarget(path), error);
    return error ? path : resolved.string();
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat one {}, other {};
    if (::stat(a.c_str(), &one) == 0 && ::stat(b.c_str(), &other) == 0) {
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    }
    return Resolved(a) == Resolved(b);
}

}  // namespace

std::optional<std::string> ExportRefusal(const std::string& target, const std::string& bookPath) {
    // The backup and the lock sit beside the file the book's name leads to.
    const std::string book = platform::SaveTarget(bookPath);
    std::vector<std::pair<std::string, std::string>> owned = {
        {bookPath, "the book itself"},
        {core::BackupName(book), "the book's backup"},
        {platform::BookLockPathBeside(bookPath), "the book's lock file"},
        {exchange::KdbxSyncStatePath(bookPath), "the book's KeePass sync state"},
    };
    for (const std::string& side : program::SideFilePaths(bookPath)) owned.emplace_back(side, "a file of the book");
    for (const auto& [path, what] : owned) {
        if (SameFile(target, path)) return target + " is " + what + "; export to another file";
    }
    return std::nullopt;
}

}  // namespace cli
