// merge: another copy of the book (a conflict copy a sync engine left, another
// machine's book, a KeePass database) brought in two-way: the records the book lacks
// are added, nothing is removed.
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/command_set.h"
#include "cli/kdbx_file.h"
#include "core/conflict_copies.h"
#include "core/disk_version.h"
#include "entry_aids/pick_list.h"
#include "entry_aids/stored_date.h"
#include "exchange/kdbx_import.h"

namespace cli {

namespace {

// Filled by the parser; without apply the whole merge runs in memory and is then dropped.
struct MergeOptions {
    std::vector<std::string> files;
    std::string keyFile;
    bool apply = false;
};

// One file of the merge.
struct CopyPlan {
    std::string file;
    bool conflictCopy = false;  // one of the book's conflict copies: moved into merged/ once merged
};

// The records of a Kivrolen book or of a KeePass database; none, told, when the file
// cannot be read.
std::optional<std::vector<std::unique_ptr<core::CardRecord>>> RecordsOf(Context& context, const std::string& file,
                                                                       const std::string& keyFile) {
    std::vector<std::unique_ptr<core::CardRecord>> records;
    // The content decides, not the extension: a KeePass database under another name is still read
    // as one, and everything else is tried as a book.
    if (IsKdbxFile(file)) {
        exchange::KdbxKey key;
        std::optional<exchange::KdbxDatabase> database = OpenKdbxFile(context, file, keyFile, key);
        if (!database) return std::nullopt;
        const exchange::ImportPlan plan = exchange::PlanKdbxImport(*database, entry_aids::TodayAsStoredDate());
        // Refused entries are shown and left out while the rest goes on. Sync has to stop in this
        // case because it rewrites the file; a merge leaves the file's content as it is.
        for (const exchange::RefusedRecord& refused : plan.refused) {
            context.print("refuse  entry " + std::to_string(refused.line) + ": " + refused.reason + "\n");
        }
        for (const exchange::ImportedRecord& imported : plan.records) {
            auto record = std::make_unique<core::CardRecord>();
            record->Fields.assign(imported.fields.begin(), imported.fields.end());
            records.push_back(std::move(record));
        }
        return records;
    }
    std::string bytes;
    // Fills bytes along with the version, so the content is read once. A version that says the
    // file does not exist counts as a failure, as the user named the file.
    const std::optional<core::DiskVersion> version = core::ReadDiskVersion(file, &bytes);
    if (!version || !version->exists) {
        context.fail("cannot read " + file);
        return std::nullopt;
    }
    // A separate collection, so that a copy that turns out locked or damaged leaves the session's
    // book untouched.
    core::CardCollection copy(1, 1);
    // The book's own key, set once the session has opened it, which is why Merge opens the session
    // before it calls this. Null when the book has no password.
    const std::optional<core::BookKey>& key = core::BookPassword().Key;
    switch (core::ReadBookCopy(std::vector<uint8_t>(bytes.begin(), bytes.end()), copy, key ? &*key : nullptr)) {
        case core::CopyRead::Read: break;
        case core::CopyRead::Locked:
            context.fail(file + " is encrypted under another password than the book's; merge it after opening it "
                                "with its own password and setting the book's");
            return std::nullopt;
        case core::CopyRead::Damaged:
            context.fail(file + " is no Kivrolen book or KeePass database, or it is damaged");
            return std::nullopt;
    }
    // Hands the records over to the caller; the collection itself ends with this function.
    records = copy.TakeAll();
    return records;
}

int Merge(Context& context, const MergeOptions& options) {
    // The names as given are the caller's; the session moves to the book's directory.
    std::vector<std::string> files;
    for (const std::string& file : options.files) {
        std::error_code error;
        files.push_back(std::filesystem::absolute(file, error).string());
    }
    auto session = context.session();
    if (!session->open(options.apply)) return ExitFailure;
    core::CardFile& book = session->book();
    std::vector<CopyPlan> plans;
    std::size_t adding = 0;
    // Noted and not returned at once, so the remaining files are still listed and the message can
    // give the total.
    bool full = false;
    for (const std::string& file : files) {
        std::optional<std::vector<std::unique_ptr<core::CardRecord>>> records =
            RecordsOf(context, file, options.keyFile);
        // One unreadable file ends the whole merge. Nothing has been saved yet, so records taken
        // from earlier files are dropped with the session.
        if (!records) return ExitFailure;
        // Digest i belongs to record i; the indexes MissingFromBook returns are used below to pick
        // the records out again.
        std::vector<core::RecordDigest> digests;
        for (const auto& record : *records) digests.push_back(book.RecordDigestKey().digest(*record));
        CopyPlan plan;
        plan.file = file;
        const std::filesystem::path path(file);
        // Both must hold: the file lies in the book's own directory and has the name of a conflict
        // copy. A file with such a name elsewhere is merged but stays where it is.
        plan.conflictCopy = path.parent_path() == std::filesystem::path(session->path()).parent_path() &&
                            core::IsConflictCopyName(session->path(), path.filename().string());
        std::vector<std::unique_ptr<core::CardRecord>> missing;
        for (std::size_t i : core::MissingFromBook(book, nullptr, digests)) missing.push_back(std::move((*records)[i]));
        context.print(file + ": " + std::to_string(missing.size()) + " to add\n");
        for (const auto& record : missing) {
            context.print("add     " + record->Field(core::LockedDestinationField) + "\n");
        }
        // Counts each record once over all the files: with A in the book, a first copy with A and
        // B and a second with B and C add B, then only C, so the sum is 2.
        adding += missing.size();
        // Into the book in memory, so that a record in two copies comes in once; the
        // book is saved only with --apply.
        for (const auto& record : missing) {
            // The type and category of the new records join the pick lists 1 and 2. This is done
            // before InsertAll, while the records are still at hand.
            entry_aids::LearnPickListValue(1, record->Field(core::TypeField));
            entry_aids::LearnPickListValue(2, record->Field(core::CategoryField));
        }
        const std::size_t taken = book.InsertAll(missing);
        // Fewer taken than offered means the book has reached its limit. The merge then fails
        // below before any save, so the book on disk gets all the records or none.
        if (taken < missing.size()) full = true;
        plans.push_back(std::move(plan));
    }
    if (full) {
        return context.fail("the book cannot take " + std::to_string(adding) + " more records: it holds at most " +
                            std::to_string(core::CardCollection::MaxCount));
    }
    // Up to here a trial run does the same work as a real one, so its counts and its refusals are
    // those --apply would give for the same files.
    if (!options.apply) {
        context.print("The book is unchanged; run again with --apply to add the records.\n");
        return ExitDone;
    }
    // The save comes before any copy is moved, so a conflict copy leaves its place only once its
    // records are in the book on disk.
    if (!session->save()) return ExitFailure;
    context.print("Added " + std::to_string(adding) + " records to " + session->path() + "\n");
    for (const CopyPlan& plan : plans) {
        if (!plan.conflictCopy) continue;
        const std::string moved = core::MoveToMerged(session->path(), plan.file);
        // The book is saved by now: a failed move ends the command, but the added records and the
        // moves already made stay.
        if (moved.empty()) return context.fail("could not move " + plan.file + " into the merged folder");
        context.print("Moved " + plan.file + " to " + moved + "\n");
    }
    return ExitDone;
}

}  // namespace

void AddMergeCommands(CommandSet& commands) {
    // Shared with the callback, which reads the options after this function has returned.
    auto options = std::make_shared<MergeOptions>();
    CLI::App* merge = commands.add("merge", "add the records of another copy of the book that the book lacks",
                                   [options](Context& c) { return Merge(c, *options); });
    // Bound to a list, so several copies may be named; Merge takes them in the order given.
    merge->add_option("FILE", options->files,
                      "another copy: a Kivrolen book, a conflict copy a sync engine left beside the book, or a "
                      "KeePass database (.kdbx, its password asked)")
        ->type_name("")
        ->required();
    merge->add_flag("--apply", options->apply,
                    "add them to the book and move the book's conflict copies into the merged folder beside it "
                    "(without it, only show what would be added)");
    merge->add_option("--key-file", options->keyFile, "a KeePass database's key file")->type_name("K");
    SetFooter(*merge,
        "Two-way: nothing is removed from the book. A copy encrypted under the book's password opens with it;\n"
        "one under another password is refused.");
}

}  // namespace cli
