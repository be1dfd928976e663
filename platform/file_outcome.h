#pragma once
// What reading or writing one of the program's files came to: the file, what happened
// and, for a failure, the system's reason. Every reader and writer answers it, the
// book's Load and Save too, and no caller may drop it. Whether the user is told, and
// how, is for the caller; the box the window program shows for it, where it shows one,
// travels with it.
#include <optional>
#include <string>

#include "platform/message_box.h"
#include "platform/stream.h"

namespace platform {

enum class FileStatus {
    Read,        // the whole file made sense
    Missing,     // there is no such file: the defaults
    Damaged,     // the bytes break off or hold what this program never writes: what made
                 // sense is kept, the rest is the defaults
    Unreadable,  // the file is there but cannot be opened, or is no regular file: the defaults
    Written,     // the file was replaced whole
    NotWritten,  // it could not be made, written or put in place: the old file is as it was
};

struct [[nodiscard]] FileOutcome {
    std::string file;
    FileStatus status = FileStatus::Read;
    int error = 0;  // of Missing (ENOENT), Unreadable, NotWritten: an errno value or NotRegularFileError
    std::optional<Message> message;

    // Damaged, Unreadable or NotWritten; a missing file is no failure.
    bool failed() const;
};

// A reader's value together with its outcome.
template <class Value>
struct [[nodiscard]] FileReading {
    Value value{};
    FileOutcome outcome;
};

// A file `in` could not open: Missing when nothing has the name, else Unreadable.
FileOutcome OpenFailure(const std::string& file, const InStream& in);
// More than any side file holds (32767 pick-list items at their limit take 10 MB): a
// larger file is damaged whatever it claims, and is not read.
inline constexpr uint64_t MostSideFileBytes = 16 << 20;

// Reads `file` with `read`, a reader of the opened stream; a file that cannot be opened
// gives the default value and why it could not, one larger than MostSideFileBytes the
// default value as Damaged.
template <class Value, class Reader>
FileReading<Value> ReadFile(const std::string& file, Reader read) {
    InStream in;
    if (!in.open(file)) return {Value{}, OpenFailure(file, in)};
    if (in.size() > MostSideFileBytes) return {Value{}, FileOutcome{file, FileStatus::Damaged, 0, std::nullopt}};
    FileReading<Value> reading = read(in);
    reading.outcome.file = file;
    return reading;
}
// Written when `committed`, else NotWritten with the reason `out` recorded.
FileOutcome WriteOutcome(const std::string& file, const OutStream& out, bool committed);

// The system's reason of a failure, e.g. "Permission denied".
std::string ReasonText(int error);

// Shows the outcome's box, when it failed and has one, through the presenter.
void PresentFailure(const FileOutcome& outcome);

// The outcome in one line, for a program without windows, e.g. "LIST1.cmb could not be
// written: File too large".
std::string Describe(const FileOutcome& outcome);

}  // namespace platform
