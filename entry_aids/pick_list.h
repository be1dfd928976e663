#pragma once
// The two word lists of the book: 1 the password types (field 2, "LIST1.cmb"), 2 the
// user categories (field 3, "LIST2.cmb"). A list file in the current directory is a
// stored collection: Count, Limit, Delta (16-bit signed), Count texts of 16-bit
// length, then the duplicates byte.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/sealed_side_file.h"
#include "platform/file_outcome.h"

namespace core {
class CardFile;
}

namespace entry_aids {

// Non-empty texts ordered by unsigned bytes, letter case significant; an exact
// repeat is not added.
using PickItems = std::set<std::string>;

inline constexpr const char* UnknownPickItem = "Unknown";

struct PickList {
    uint8_t fieldIndex;
    const char* fileName;
    PickItems allItems;       // saved
    PickItems selectedItems;  // the filter selection, never saved
    core::SideFileKind sealKind;
    // A sealed file read while no key was in force: opened once the key exists, and
    // never overwritten before.
    std::vector<uint8_t> unopened;
    bool sealedOnDisk = false;  // the file holds the list sealed, as read or last written
};

inline constexpr int PickListCount = 2;

// The fixed table of both lists; list n is at index n - 1.
std::array<PickList, PickListCount>& PickLists();
// List 1 or 2.
PickList& PickListNumber(int number);

// The items held by the bytes of a list file. A damaged file (it ends early, or its
// header is broken) keeps what was read before the damage; empty entries are skipped
// and items out of order or repeated take their place once.
platform::FileReading<PickItems> ReadPickItems(platform::InStream& in);

// What became of list 1's file and list 2's, in that order.
using PickListOutcomes = std::array<platform::FileOutcome, PickListCount>;

// Reads both list files (one that cannot be read gives an empty list), adds "Unknown"
// to each and makes each selection a copy of all its items. A sealed file is opened
// with the book's key; without one it waits (see OpenSealedPickLists).
[[nodiscard]] PickListOutcomes LoadPickLists();
// Opens, with the book's key now in force, the sealed files that waited for it and
// adds their items; one that does not open counts as damaged. `outcomes` takes what
// became of those files.
void OpenSealedPickLists(PickListOutcomes& outcomes);
// Some list file was read sealed: the book beside it had a password.
bool AnyPickListSealed();
// Writes the items of both lists to their files, sealed while the book is encrypted
// (it requires its password and its key is in force); a list whose file cannot be
// written is not saved and its old file is left as it was, and a file still waiting
// for the key is left alone. The window program tells neither.
[[nodiscard]] PickListOutcomes SavePickLists();
// Once the book is encrypted, writes the lists again when a file still holds one
// readable; answers their outcomes, none when there was nothing to do.
[[nodiscard]] std::optional<PickListOutcomes> SealReadablePickLists();

// Wipes the items of both lists and their selections, and drops them (the lock).
void WipePickLists();

// Adds a typed value to list 1 or 2 and to its selection; true when it was new.
// An empty text, or a list number other than 1 or 2, adds nothing.
bool LearnPickListValue(int listNumber, const std::string& text);

// Learns, for every record of the book in order, its Type into list 1 and its
// Category into list 2.
void MergePickListsFromBook(const core::CardFile& book);

}  // namespace entry_aids
