#pragma once
// Copies of the book that sync engines leave beside it when two machines changed it at
// once, and our own saves' "<name>.conflict-<time>.dat": found, merged two-way (the
// records the book lacks come in, nothing goes out) and moved into the merged folder,
// so that none is offered twice.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/record_merge.h"

namespace core {

// True when `name` (a file name, no folder) is a conflict copy of the book `bookPath`
// with the stem "DATA" and the extension ".dat": Syncthing's
// "DATA.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.dat", Nextcloud's
// "DATA (conflicted copy YYYY-MM-DD HHMMSS).dat", Dropbox's
// "DATA (NAME's conflicted copy YYYY-MM-DD).dat" or ours, "DATA.conflict-*.dat".
bool IsConflictCopyName(const std::string& bookPath, const std::string& name);

// The conflict copies beside the book (regular files only), by name.
std::vector<std::string> FindConflictCopies(const std::string& bookPath);

// The indices of the copy's records that the book (with `hidden`) holds fewer times
// than the copy does, in the copy's order.
std::vector<std::size_t> MissingFromBook(const CardFile& book, const CardCollection* hidden,
                                         std::span<const RecordDigest> copy);

// What merging one copy came to.
struct CopyMerge {
    CopyRead read = CopyRead::Damaged;
    int added = 0;
    bool bookFull = false;  // some of its records found no room; the copy stays
};

// Reads the copy at `path` (an encrypted one with the book's key) and adds the records
// the book lacks. The book is not saved.
CopyMerge MergeCopy(CardFile& book, const CardCollection* hidden, const std::string& path);

// Moves `copy` into the merged folder beside the book under its own name ("-2",
// "-3"... before its extension when that is taken); the new path, or empty when it
// could not be moved.
std::string MoveToMerged(const std::string& bookPath, const std::string& copy);

}  // namespace core
