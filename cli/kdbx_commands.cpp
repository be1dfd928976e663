// KeePass files: import, export and sync.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "cli/kdbx_file.h"
#include "cli/terminal.h"
#include "core/book_password.h"
#include "entry_aids/stored_date.h"
#include "exchange/kdbx_import.h"
#include "exchange/kdbx_sync.h"
#include "exchange/kdbx_sync_state.h"
#include "exchange/kdbx_writer.h"
#include "platform/file_outcome.h"
#include "platform/stream.h"

namespace cli {

namespace {

// The time the export's key derivation takes here, as KeePassXC's "decryption time".
constexpr std::chrono::milliseconds ExportDecryptionTime{1000};
// No key file is larger; a bigger one is not read.
constexpr std::uintmax_t MostKeyFileBytes = 16u << 20;

// The whole file, of at most `most` bytes; none, told with the system's reason, when it
// cannot be read.
std::optional<std::vector<uint8_t>> ReadWhole(Context& context, const std::string& path, std::uintmax_t most) {
    // The size is checked before the bytes are read, so a file over the limit costs no memory.
    // Every failure is told here; callers only have to return.
    platform::InStream in;
    if (!in.open(path)) {
        context.fail("cannot read " + path + ": " + platform::ReasonText(in.error()));
        return std::nullopt;
    }
    if (in.size() > most) {
        // The limit is shown in whole MiB: 16 << 20 bytes shifted back by 20 prints as 16.
        context.fail(path + " is larger than " + std::to_string(most >> 20) + " MiB");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (!in.readBytes(static_cast<std::size_t>(in.size()), bytes)) {
        context.fail("cannot read " + path + ": " + platform::ReasonText(EIO));
        return std::nullopt;
    }
    return bytes;
}

// Each call takes the next line of standard input or makes one prompt, so the order of the calls
// is the order in which a script must give its passwords. The path is used only in the prompt.
std::optional<core::SecureText> AskPassword(const Context& context, const std::string& path) {
    if (context.global.passwordStdin) return ReadSecretLine(stdin);
    return ReadSecretFromTerminal(("Password for " + path + ": ").c_str());
}

// The key of the sync state, derived from the book's key while the book has a
// password; null without one.
class BookKeyBytes {
public:
    // The key is taken once, as it stands now. An object of this class must therefore be made
    // after the session has opened the book, and it does not follow a later change of the
    // password.
    BookKeyBytes() {
        if (!core::BookPassword().Key) return;
        const core::BookKey::Access access(*core::BookPassword().Key);
        key_ = exchange::KdbxSyncStateKey(access.bytes());
    }
    // Points into this object, so it must not be used after the object is gone. Null tells the
    // reader and the writer of the sync state that the book has no password.
    const exchange::SecureBytes* bytes() const { return key_ ? &*key_ : nullptr; }

private:
    std::optional<exchange::SecureBytes> key_;
};

// The path travels with the state, so that SaveSyncState writes to the same place the state was
// read from.
struct SyncStateFile {
    std::string path;
    exchange::KdbxSyncState state;
    bool fresh = false;  // made now: not on disk yet
};

// The book's sync state, a new one when it has no file yet. A side file of the book:
// one larger than any is damaged, and not read; so is one this key does not open.
platform::FileReading<SyncStateFile> ReadSyncState(const std::string& bookPath, const BookKeyBytes& key) {
    const std::string path = exchange::KdbxSyncStatePath(bookPath);
    platform::FileReading<std::vector<uint8_t>> bytes =
        platform::ReadFile<std::vector<uint8_t>>(path, [](platform::InStream& in) {
            platform::FileReading<std::vector<uint8_t>> read;
            // A read that breaks off after the file was opened counts as unreadable, not as
            // damaged: the bytes were never seen, so nothing can be said of them.
            if (!in.readBytes(static_cast<std::size_t>(in.size()), read.value)) {
                read.outcome.status = platform::FileStatus::Unreadable;
                read.outcome.error = EIO;
            }
            return read;
        });
    // Starts with the outcome of the raw read; only bytes that were read but give no state change
    // it, to Damaged, below.
    platform::FileReading<SyncStateFile> file{{path, {}, false}, bytes.outcome};
    std::optional<exchange::KdbxSyncState> state;
    if (bytes.outcome.status == platform::FileStatus::Read) {
        state = exchange::ReadKdbxSyncState(bytes.value, key.bytes());
        if (!state) file.outcome.status = platform::FileStatus::Damaged;
    }
    // Set whenever no state was obtained, even for a damaged or unreadable file. LoadSyncState
    // returns nothing for a failed outcome, so its callers may take the flag to mean that there is
    // no file yet.
    file.value.fresh = !state;
    file.value.state = state ? std::move(*state) : exchange::NewKdbxSyncState();
    return file;
}

// The sync state, or none when its file is there but gives none: a new state written
// over it would lose what it keeps. That is told.
std::optional<SyncStateFile> LoadSyncState(Context& context, const std::string& bookPath, const BookKeyBytes& key) {
    platform::FileReading<SyncStateFile> read = ReadSyncState(bookPath, key);
    // A file that is not there yet has to pass this test, since that is how a first export or sync
    // gets its new state.
    if (!read.outcome.failed()) return std::move(read.value);
    context.fail(platform::Describe(read.outcome) + "; nothing was changed (remove it to sync afresh)");
    return std::nullopt;
}

bool WriteFile(Context& context, const std::string& path, const std::vector<uint8_t>& bytes) {
    // 0600 from the start, whatever the file it replaces was.
    platform::OutStream out;
    // The steps run in this order and the first that fails stops the rest, so commit is reached
    // only once all the bytes were written.
    if (!out.create(path, platform::OutStream::Mode::Private) || !out.writeBytes(bytes.data(), bytes.size()) ||
        !out.commit()) {
        // The reason is put into words before discard, while the stream still holds the outcome of
        // the step that failed.
        const std::string reason = platform::Describe(platform::WriteOutcome(path, out, false));
        out.discard();
        context.fail(reason);
        return false;
    }
    return true;
}

// Needs the same key the state was read with; under another one the next LoadSyncState would find
// the file damaged and refuse to go on.
bool SaveSyncState(Context& context, const SyncStateFile& file, const BookKeyBytes& key) {
    return WriteFile(context, file.path, exchange::WriteKdbxSyncState(file.state, key.bytes()));
}

// Builds the file in memory only, for both Sync and ExportKdbx. A failure here is told and leaves
// the disk as it was; the caller writes the bytes with WriteFile.
std::optional<std::vector<uint8_t>> WriteBook(Context& context, const core::CardCollection& records,
                                              const exchange::KdbxKey& key, const exchange::SecureBytes& secret) {
    std::string error;
    // The key derivation is calibrated on each call, so its cost follows the machine that writes
    // the file.
    std::optional<std::vector<uint8_t>> bytes =
        exchange::WriteKdbx(exchange::FieldsOfRecords(records), key,
                            exchange::CalibratedExportKdf(ExportDecryptionTime), secret, exchange::KdbxNow(), error);
    if (!bytes) context.fail(error);
    return bytes;
}

// The "." and ".." parts are removed as text, without following links: "/a/x/../b.kdbx" becomes
// "/a/b.kdbx". Sync also uses the result as the name under which a file's base is kept, so a
// change to this form would make known files look like first syncs.
std::string Absolute(const std::string& path) {
    std::error_code error;
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

// Prints the plan as it stands, before anything is applied. ImportKdbx calls it after
// SkipRecordsInBook, so that records the book has are counted as such and not as additions.
void PrintPlan(Context& context, const exchange::ImportPlan& plan) {
    context.print("KeePass database: " + std::to_string(plan.records.size()) + " to add, " +
                  std::to_string(plan.alreadyInBook.size()) + " already in the book, " +
                  std::to_string(plan.refused.size()) + " refused\n");
    for (const exchange::ImportedRecord& record : plan.records) {
        context.print("add     entry " + std::to_string(record.line) + ": " +
                      record.fields[core::LockedDestinationField] + "\n");
    }
    for (int entry : plan.alreadyInBook) context.print("skip    entry " + std::to_string(entry) + ": already in the book\n");
    for (const exchange::RefusedRecord& refused : plan.refused) {
        context.print("refuse  entry " + std::to_string(refused.line) + ": " + refused.reason + "\n");
    }
    for (const std::string& note : plan.notImported) context.print("skip    " + note + "\n");
}

struct SyncOptions {
    std::string file;
    std::string keyFile;
};

// Either makes the file from the book, when there is none, or merges both sides. In a merge the
// writes go in a fixed order: the book, then the file, then the sync state. A failure between them
// leaves the old base on disk, so a base never describes a merge that was not written out.
int Sync(Context& context, const SyncOptions& options) {
    // The paths as given are the caller's; the session moves to the book's directory.
    const std::string file = Absolute(options.file);
    // Left empty when no key file was named, because AskKdbxKey takes an empty name as "none".
    const std::string keyFile = options.keyFile.empty() ? "" : Absolute(options.keyFile);
    auto session = context.session();
    // Opened with true because the merge may save the book; ExportKdbx, which only reads it,
    // passes false.
    if (!session->open(true)) return ExitFailure;
    const BookKeyBytes bookKey;
    std::optional<SyncStateFile> loaded = LoadSyncState(context, session->path(), bookKey);
    if (!loaded) return ExitFailure;
    SyncStateFile& state = *loaded;
    exchange::KdbxKey key;
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        // The prompt names the file as the user typed it, while the reading and writing use the
        // absolute path. True makes the user type the new password twice.
        std::optional<exchange::KdbxKey> asked = AskKdbxKey(context, options.file, keyFile, true);
        if (!asked) return ExitFailure;
        std::optional<std::vector<uint8_t>> bytes = WriteBook(context, session->book().Records, *asked, state.state.secret);
        if (!bytes) return ExitFailure;
        // What is written now becomes the base, which makes the next sync of this file three-way.
        // So far it is changed in memory only.
        state.state.bases[file] = exchange::DigestsOfFields(exchange::FieldsOfRecords(session->book().Records),
                                                            state.state.secret);
        // The file goes first: if it cannot be written, the state is not saved and no base is
        // recorded for a file that does not exist.
        if (!WriteFile(context, file, *bytes) || !SaveSyncState(context, state, bookKey)) return ExitFailure;
        context.print("Wrote " + std::to_string(session->book().Records.Count()) + " records to " + file + "\n");
        return ExitDone;
    }
    // Besides the database this fills key, which is needed again below to rewrite the file under
    // the same password and key file.
    std::optional<exchange::KdbxDatabase> database = OpenKdbxFile(context, file, keyFile, key);
    if (!database) return ExitFailure;
    const exchange::ImportPlan theirs = exchange::PlanKdbxImport(*database, entry_aids::TodayAsStoredDate());
    // The file is rewritten from the book: what no record can hold would be lost.
    if (!theirs.refused.empty() || !theirs.notImported.empty()) {
        std::string reasons;
        for (const exchange::RefusedRecord& refused : theirs.refused) {
            reasons += "\n  entry " + std::to_string(refused.line) + ": " + refused.reason;
        }
        for (const std::string& note : theirs.notImported) reasons += "\n  " + note;
        // Returns before the book, the file or the state is touched, which is what the message
        // promises.
        return context.fail(file + " holds what the book cannot take, and a sync would lose it; nothing was changed:" +
                            reasons);
    }
    // Kept in the same order as the digests made from it below: digest i belongs to record i, so a
    // plan worked out from digests can be applied to these fields.
    std::vector<exchange::RecordFields> theirFields;
    for (const exchange::ImportedRecord& record : theirs.records) theirFields.push_back(record.fields);
    // Both sides are digested with the secret of the sync state, as the stored base was. With
    // different secrets equal records would not be seen as equal.
    const std::vector<core::RecordDigest> ours =
        exchange::DigestsOfFields(exchange::FieldsOfRecords(session->book().Records), state.state.secret);
    const std::vector<core::RecordDigest> their = exchange::DigestsOfFields(theirFields, state.state.secret);
    auto base = state.state.bases.find(file);
    // Without a base for this file the plan gets null and is two-way. For example, a book with A
    // and B and a file with A and C then end up both holding A, B and C; with a base, a record
    // missing on one side can be told from one that is new on the other.
    const exchange::KdbxSyncPlan plan =
        exchange::PlanKdbxSync(ours, their, base == state.state.bases.end() ? nullptr : &base->second);
    // With nothing to merge the book is neither changed nor saved. If the records do not fit, the
    // return comes before save, so the book on disk stays as it was.
    if (!plan.merge.empty()) {
        if (!exchange::ApplyKdbxSync(session->book(), plan, theirFields)) {
            return context.fail("the book cannot take the " + std::to_string(plan.merge.comeIn.size()) +
                                " records that come in");
        }
        // Saved before the file is rewritten: should this fail, the file still holds all that was
        // to come in.
        if (!session->save()) return ExitFailure;
    }
    // Read again after the merge, since the digests in "ours" describe the book before it.
    const std::vector<exchange::RecordFields> merged = exchange::FieldsOfRecords(session->book().Records);
    // A file that already matches the merged book is left alone, so its bytes do not change for
    // nothing.
    if (plan.fileDiffers) {
        std::optional<std::vector<uint8_t>> bytes = WriteBook(context, session->book().Records, key, state.state.secret);
        if (!bytes || !WriteFile(context, file, *bytes)) return ExitFailure;
    }
    // Recorded even when neither side changed: a first sync of two equal sides still needs a base
    // for the next one to be three-way.
    state.state.bases[file] = exchange::DigestsOfFields(merged, state.state.secret);
    if (!SaveSyncState(context, state, bookKey)) return ExitFailure;
    context.print(std::string(plan.threeWay ? "Three-way" : "First sync, two-way") + ": " +
                  std::to_string(plan.merge.comeIn.size()) + " records came in, " +
                  std::to_string(plan.merge.goOut.size()) + " went out; " +
                  (plan.fileDiffers ? file + " rewritten\n" : file + " unchanged\n"));
    return ExitDone;
}

}  // namespace

// Goes by the first eight bytes and not by the name. A file that is missing or shorter than that
// makes the read fail and gives false, without a message.
bool IsKdbxFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in && exchange::LooksLikeKdbx(head);
}

std::optional<exchange::KdbxKey> AskKdbxKey(Context& context, const std::string& path, const std::string& keyFile,
                                            bool newFile) {
    exchange::KdbxKey key;
    if (!keyFile.empty()) {
        // Read before the password is asked, so a wrong key file name ends the command without a
        // prompt and without using up a line of standard input.
        std::optional<std::vector<uint8_t>> bytes = ReadWhole(context, keyFile, MostKeyFileBytes);
        if (!bytes) return std::nullopt;
        key.keyFile = exchange::SecureBytes(bytes->begin(), bytes->end());
    }
    std::optional<core::SecureText> password = AskPassword(context, path);
    // Only a password typed for a new file is asked twice, since a typing error there would lock
    // the file. Standard input gives one line in either case.
    if (newFile && password && !context.global.passwordStdin) {
        std::optional<core::SecureText> again = AskPassword(context, path);
        if (!again || !again->equals(*password)) {
            context.fail("the two passwords for " + path + " differ");
            return std::nullopt;
        }
    }
    // An empty password is left out of the key instead of being set as an empty text; together
    // with a key file that means the key file alone.
    if (password && !password->empty()) key.password = std::string(password->view());
    // One of the two is enough; a key with neither is refused here, so callers never get an empty
    // key.
    if (!key.password && !key.keyFile) {
        context.fail(context.global.passwordStdin ? "standard input gave no password for " + path
                                                  : "no password for " + path + " was typed (there is no terminal?)");
        return std::nullopt;
    }
    return key;
}

std::optional<exchange::KdbxDatabase> OpenKdbxFile(Context& context, const std::string& path,
                                                   const std::string& keyFile, exchange::KdbxKey& key) {
    std::optional<std::vector<uint8_t>> bytes = ReadWhole(context, path, exchange::MostKdbxPayloadBytes);
    if (!bytes) return std::nullopt;
    // Checked before the key is asked, so nobody types a password for a file that is no KeePass
    // database.
    if (!exchange::LooksLikeKdbx(*bytes)) {
        context.fail(path + " is not a KeePass database");
        return std::nullopt;
    }
    std::optional<exchange::KdbxKey> asked = AskKdbxKey(context, path, keyFile, false);
    if (!asked) return std::nullopt;
    exchange::KdbxReadOutcome read = exchange::ReadKdbx(*bytes, *asked);
    if (!read.database) {
        context.fail(path + ": " + read.error);
        return std::nullopt;
    }
    // Set only on success; when opening fails, the caller's key stays as it was.
    key = std::move(*asked);
    return std::move(read.database);
}

int ImportKdbx(Context& context, const std::string& givenFile, const std::string& givenKeyFile, bool apply) {
    // The paths as given are the caller's; the session moves to the book's directory.
    const std::string file = Absolute(givenFile);
    const std::string keyFile = givenKeyFile.empty() ? "" : Absolute(givenKeyFile);
    // The book's password comes first on standard input, the database's after it.
    auto session = context.session();
    // The session is opened for saving only with apply; without it the import just shows its plan.
    if (!session->open(apply)) return ExitFailure;
    exchange::KdbxKey key;
    std::optional<exchange::KdbxDatabase> database = OpenKdbxFile(context, file, keyFile, key);
    if (!database) return ExitFailure;
    exchange::ImportPlan plan = exchange::PlanKdbxImport(*database, entry_aids::TodayAsStoredDate());
    // Must come before PrintPlan and ApplyPlan, or records the book has would be listed and handed
    // on as new.
    exchange::SkipRecordsInBook(plan, session->book().Records);
    PrintPlan(context, plan);
    return ApplyPlan(context, *session, plan, apply);
}

int ExportKdbx(Context& context, const std::string& file, const std::string& givenKeyFile) {
    // The paths as given are the caller's; the session moves to the book's directory.
    const std::string target = Absolute(file);
    const std::string keyFile = givenKeyFile.empty() ? "" : Absolute(givenKeyFile);
    auto session = context.session();
    if (!session->open(false)) return ExitFailure;
    const BookKeyBytes bookKey;
    // Loaded before the password is asked and the file written: a damaged state stops the export
    // while nothing has changed, and the state's secret is needed to build the file.
    std::optional<SyncStateFile> loaded = LoadSyncState(context, session->path(), bookKey);
    if (!loaded) return ExitFailure;
    SyncStateFile& state = *loaded;
    std::optional<exchange::KdbxKey> key = AskKdbxKey(context, file, keyFile, true);
    if (!key) return ExitFailure;
    std::optional<std::vector<uint8_t>> bytes = WriteBook(context, session->book().Records, *key, state.state.secret);
    if (!bytes || !WriteFile(context, target, *bytes)) return ExitFailure;
    // The secret that keeps the entry UUIDs from export to export.
    if (state.fresh && !SaveSyncState(context, state, bookKey)) return ExitFailure;
    // An export records no base, so a file made this way has its first, two-way sync still to come
    // unless Sync already knew its path.
    return ExitDone;
}

void AddKdbxCommands(CommandSet& commands) {
    // Held by the callback as well, since the parser fills the options and Sync reads them after
    // this function has returned.
    auto options = std::make_shared<SyncOptions>();
    CLI::App* sync = commands.add("sync", "merge the book with a KeePass file it was exported to (a phone's copy)",
                                  [options](Context& c) { return Sync(c, *options); });
    sync->add_option("FILE", options->file, "the KeePass file (made by the first sync when missing)")
        ->type_name("")
        ->required();
    sync->add_option("--key-file", options->keyFile, "the file's key file")->type_name("K");
    SetFooter(*sync,
        "Three-way with what this book last wrote to FILE as the base: the edits and deletions made\n"
        "in the file come in, the book's go out, a record changed on both sides stays in both\n"
        "versions. The first sync of a file only adds what each side lacks. The file is rewritten\n"
        "as by \"export --format kdbx\", with the same password, when it differs from the book.");
}

}  // namespace cli
