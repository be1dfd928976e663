#pragma once
// The open book: its records in order and the data file they live in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/book_key.h"
#include "core/book_password.h"
#include "core/card_collection.h"
#include "core/card_record.h"
#include "platform/file_outcome.h"
#include "platform/message_box.h"
#include "core/book_fingerprint.h"
#include "core/disk_version.h"
#include "core/record_merge.h"

namespace core {

enum class InsertResult {
    Inserted,   // the record is in the book
    Discarded,  // it had no Date and was destroyed, as every caller expects
    BookFull,   // refused: the book holds MaxCount records; the caller keeps the record
};

// Tells the user that a record could not be added because the book is full.
void ReportBookFull(const platform::MessageSink& tell = {});

// The book's file in the current directory, opened at start.
inline constexpr const char* DefaultBookName = "DATA.dat";

// Whose box a message of the book's file operations is: the main window's, or none.
// Load and Save tell their messages to a platform::MessageSink; without one, each goes
// to platform::Present.
using BoxOwner = platform::BoxOwner;

// What Load found; the outcome beside it says what became of the file: Read (Loaded),
// Missing or Unreadable with the system's reason (NewBook), Damaged (Unreadable,
// Foreign), Unreadable with EACCES (Refused: the password was not given).
enum class LoadResult {
    Loaded,      // every record was read
    NewBook,     // the file could not be opened: the book starts empty under its name
    Unreadable,  // the file is damaged: the book is empty
    Foreign,     // another product's file, or no signature: the book starts empty
    Refused,     // the password was not given: the book is empty and is never saved
};

class CardFile {
public:
    enum : uint8_t { StatusIdle = 0, StatusLoading = 1, StatusSaving = 2 };

    // Names "DATA.dat" in the current directory as the book's file; the book orders by
    // its own rule, its letter case as caseSensitive says. No records yet: Load fills
    // them. The program's book password state is left as it is.
    CardFile(bool sorted, bool caseSensitive, uint16_t fieldCount);

    uint8_t Status = StatusLoading;
    // The book's records; the rule they are kept in is the book's (Rule), so a
    // collection put in their place takes it along.
    CardCollection Records{1, 1};
    std::string FileName;
    bool Sorted = true;
    uint16_t FieldCount = 1;
    bool NoSave = false;

    // True when the record exists and holds a Date.
    static bool Accepts(const CardRecord* record);

    // The only way a record enters the book. Inserted and Discarded leave `record`
    // empty; BookFull leaves it with the caller. `index` is used only when the book
    // is not sorted. A record without a serial number takes the next one (GiveSerial).
    InsertResult Insert(std::unique_ptr<CardRecord>& record, int index = 0);
    // Inserts the records as Insert does, one after another in their order, until one
    // is refused because the book is full. Answers how many were inserted or
    // discarded; those are left empty, the rest stay with the caller.
    std::size_t InsertAll(std::vector<std::unique_ptr<CardRecord>>& records);

    // This book's order. What must order like the book (its hidden records, a copy
    // read to merge with it) takes the rule from here.
    const OrderingRule& Rule() const { return Records.Rule(); }
    // Sets this book's key range; the records stay where they are (see Resort).
    void SetKeyRange(uint8_t start, uint8_t end);
    // With it on, records whose keys are equal keep the order they came to the book in,
    // told by their serial numbers.
    void SetSerialTieBreak(bool on);
    // Re-orders the book by a new key range exactly as re-inserting every record one
    // after another would; records without a Date are dropped on the way.
    void Resort(uint8_t start, uint8_t end);

    // A record for this book, numbered now: while SerialTieBreak is on it takes the
    // next serial number, so it orders after every record made or read before it.
    std::unique_ptr<CardRecord> NewRecord(std::size_t room = CardFieldCount);

    int IndexOfRecord(const CardRecord* record) const { return Records.IndexOf(record); }

    // Reads the book from FileName; Records is always present afterwards. Every
    // failure is told through `tell`, in the order it arose.
    platform::FileReading<LoadResult> Load(const platform::MessageSink& tell = {});
    // Load after the book was locked, with the key in force: a file encrypted under it
    // is read without asking; another file is read as Load reads it, and a book that is
    // not encrypted afterwards stays under the key (it is saved encrypted).
    platform::FileReading<LoadResult> Reload(const platform::MessageSink& tell = {});
    // Writes the book to FileName under `password` (its key, whether it is required, the
    // verifier kept without a key), with `hidden` (records the filters took out of the
    // book, ordered like it) at their places. Written when the file holds the book
    // afterwards; NotWritten, with the system's reason and the box that tells it (owned
    // by the main window, for the caller to show), when the file could not be moved
    // aside, another version of it not kept, the bytes not made (EOVERFLOW: a record too
    // long for the layout) or the file not made, written, synced or renamed. What went
    // well on the way (a file kept aside or merged) is told through `tell`. The first save
    // after a Load keeps the previous file as BackupName(FileName); later saves leave
    // that backup alone. A file that another program changed since the last Load or
    // Save is first kept as ConflictName (the user is told); one that vanished is
    // written anew. Nothing happens (Written) when NoSave is set.
    // A book whose content (its records, their order, its key range and password) is
    // what the last Load or Save left in a file nobody changed since is not written:
    // a run that only looked changes no file. A file in an older layout is written
    // once all the same. A file another program changed is merged with this book
    // record by record, against what the last Load or Save left (see Merge): the
    // merged book is saved and the other version kept in MergedFolder beside it;
    // when it cannot be read (another password, damaged) it is kept as ConflictName.
    // Records the merge takes out may be in `hidden`.
    platform::FileOutcome Save(const BookPasswordState& password, const platform::MessageSink& tell = {},
                               CardCollection* hidden = nullptr);
    // True when the last Save merged another program's version into the book, which
    // must then be shown anew.
    bool Merged() const { return merged_; }
    // While one lives, no save merges records out from under a window that shows them:
    // another program's version is kept beside the book instead (ConflictName), to be
    // offered for a merge at the next start, and ours is written.
    class MergeHold {
    public:
        explicit MergeHold(CardFile& book) : book_(book) { ++book_.mergeHolds_; }
        ~MergeHold() { --book_.mergeHolds_; }
        MergeHold(const MergeHold&) = delete;
        MergeHold& operator=(const MergeHold&) = delete;

    private:
        CardFile& book_;
    };
    // The run's key for the digests of records.
    const DigestKey& RecordDigestKey() const { return digestKey_; }
    // While `password` requires the book's key and holds it: writes the backup again
    // under that key, when it holds a book readable or encrypted under `previous` (the
    // key just replaced), so that no earlier password opens it. Written when there was
    // nothing to do or it was written; NotWritten with its reason and box as Save's.
    platform::FileOutcome EncryptBackup(const BookPasswordState& password, const BookKey* previous);
    // Makes `name` the book's file and loads it; falls back to the previous file when
    // the new one cannot be read. Answers what loading `name` came to.
    platform::FileReading<LoadResult> OpenBook(const std::string& name, const platform::MessageSink& tell = {});

private:
    platform::FileReading<LoadResult> LoadWith(const platform::MessageSink& tell, std::optional<BookKey> known);
    // The next serial number for a record that has none, while SerialTieBreak is on:
    // made elsewhere and inserted, or read by Load.
    void GiveSerial(CardRecord& record);
    // The last serial number given: shared by every record of the book, those the
    // filters hide included, and never reset while the book object lives, Load after
    // Load.
    int32_t NextSerial = 0;
    // A file that failed to load or belongs to another product; the first save that
    // would replace it moves it aside first (see Save).
    std::string keepAside_;
    bool backupMade_ = false;
    // Before a save: another program's version of the file, when one replaced what
    // this book last read or wrote, is kept beside it and the user told. NotWritten when
    // it could not be kept; the save must then not replace it.
    platform::FileOutcome KeepOtherVersion(const std::string& target, const BookPasswordState& password,
                                           const platform::MessageSink& tell);
    // The file as the last Load or Save left it; none when that is not known.
    std::optional<DiskVersion> lastSeen_;

    // What the file holds besides the records (key range, growth, `password`), as a seed.
    uint64_t RestSeed(const BookPasswordState& password) const;
    // What the file holds of `records` and the rest of the book, `rest` (RestSeed).
    uint64_t FingerprintOf(const std::vector<const CardRecord*>& records, uint64_t rest) const;
    // What a save that found another program's version did about it.
    enum class Reconciled {
        Unchanged,  // the file is as the last Load or Save left it, or nothing of ours differs
        Replaced,   // it vanished, cannot be read or is not known: written as ever
        Kept,       // another program's version, kept aside
        Merged,     // another program's version, merged into the book
        Failed,     // the save must not replace the file
    };
    // Before a save: merges another program's version into the book when one replaced
    // what this book last read or wrote, else keeps it aside (keepOtherVersion).
    // `changedHere`: this run changed the book since; without that, another program's
    // version stands as it is and nothing needs writing. Failed sets `failure`.
    Reconciled Reconcile(const std::string& target, const BookPasswordState& password,
                         const platform::MessageSink& tell, CardCollection* hidden, bool changedHere,
                         platform::FileOutcome& failure);

    DigestKey digestKey_;
    uint64_t fingerprintSeed_ = NewFingerprintSeed();
    // The book as the last Load or Save left the file: its rest (RestSeed), its
    // fingerprint, which tells a save with nothing to write, and its records as
    // digests, which is all a merge needs of the version both copies started from.
    // While Records holds just what the file holds and has not changed since (its
    // count of changes is lastChanges_), a save has nothing of ours to write and the
    // records themselves are that version: the fingerprint and the digests are made
    // only when a change comes (Records.BeforeNextChange) or a merge needs them.
    std::optional<uint64_t> lastRest_;
    std::optional<uint64_t> lastChanges_;
    std::optional<uint64_t> lastFingerprint_;
    std::optional<std::vector<RecordDigest>> lastBase_;
    bool basePending_ = false;
    // The last Load or Save left the file holding Records and nothing else: the
    // fingerprint and the digests wait for the first change. A book that is moved
    // moves Records first, which is a change: the book moved from takes them then,
    // before its other members follow.
    void DeferBase();
    // Makes the fingerprint and the digests of Records, still what the file holds.
    void TakeBase();
    // Forgets what the last Load or Save left.
    void ForgetBase();
    // The last Load read an older layout, which the next save replaces.
    bool olderLayout_ = false;
    bool merged_ = false;
    int mergeHolds_ = 0;
};

// The folder beside the book where merged copies of it go, never to be offered again.
inline constexpr const char* MergedFolder = "merged";

// What reading another copy of the book came to.
enum class CopyRead {
    Read,     // its records are in `records`, in the file's order
    Locked,   // encrypted under a password this run does not hold
    Damaged,  // no book, or a damaged one
};
// Reads another copy of the book (another machine's version, a conflict copy) from its
// bytes without asking for anything or changing the book password: an encrypted copy
// opens with `key` (the open book's; none: it stays Locked).
CopyRead ReadBookCopy(std::vector<uint8_t> file, CardCollection& records, const BookKey* key);
// The bytes of another copy of the book as they are kept beside it: while `password`
// encrypts the open book, a readable copy is encrypted under its key (with the key
// range of `rule`, the open book's, when the copy has none); any other copy as it is.
// `file` is wiped.
std::vector<uint8_t> KeptCopyBytes(std::string& file, const OrderingRule& rule, const BookPasswordState& password);

// The bytes Save writes for these records (with `hidden` at their ordered places): the
// current layout, encrypted when `password` requires the book's key and holds it, else
// with the verifier it keeps. False when a record has more fields, or a field more
// bytes, than the layout can count.
bool DataFileBytes(const CardCollection& records, const BookPasswordState& password, std::vector<uint8_t>& bytes,
                   const CardCollection* hidden = nullptr);

// True when the book file at `path` asks for its password when it is read: a writer
// asks for it before it takes the book's lock. False for a missing or foreign file.
bool BookAsksForPassword(const std::string& path);

// The data file's backup: everything after the first "." of the file's own name
// replaced by "$$$", or ".$$$" appended when the name has no ".".
std::string BackupName(const std::string& path);

}  // namespace core
