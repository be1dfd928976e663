/*
 * Turns the error state of a stream into an outcome value, and an outcome into a message box or a
 * line of text. The two makers leave the message empty, so a box appears only if a caller adds one
 * before presenting the outcome.
 */
#include "platform/file_outcome.h"

#include <cerrno>
#include <cstring>

#include "platform/stream.h"

namespace platform {

std::string ReasonText(int error) {
    // The program's own code is tested before strerror, which knows only the system's errors.
    if (error == NotRegularFileError) return "it is not a regular file";
    if (error == 0) return "unknown reason";
    return std::strerror(error);
}

bool FileOutcome::failed() const {
    return status == FileStatus::Damaged || status == FileStatus::Unreadable || status == FileStatus::NotWritten;
}

FileOutcome OpenFailure(const std::string& file, const InStream& in) {
    // Only ENOENT means missing; a file barred by its permissions (EACCES) is Unreadable and
    // counts as failed.
    if (in.error() == ENOENT) return {file, FileStatus::Missing, ENOENT, std::nullopt};
    return {file, FileStatus::Unreadable, in.error(), std::nullopt};
}

FileOutcome WriteOutcome(const std::string& file, const OutStream& out, bool committed) {
    if (committed) return {file, FileStatus::Written, 0, std::nullopt};
    return {file, FileStatus::NotWritten, out.error(), std::nullopt};
}

void PresentFailure(const FileOutcome& outcome) {
    if (outcome.failed() && outcome.message) Present(*outcome.message);
}

std::string Describe(const FileOutcome& outcome) {
    switch (outcome.status) {
    case FileStatus::Read: return outcome.file + " was read";
    case FileStatus::Missing: return outcome.file + " is missing";
    case FileStatus::Damaged: return outcome.file + " is damaged; only what made sense in it was taken";
    case FileStatus::Unreadable: return outcome.file + " cannot be read: " + ReasonText(outcome.error);
    case FileStatus::Written: return outcome.file + " was written";
    case FileStatus::NotWritten: return outcome.file + " could not be written: " + ReasonText(outcome.error);
    }
    // Reached only by a status outside the enumerators, as each case returns.
    return outcome.file;
}

}  // namespace platform
