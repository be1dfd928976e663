// The side of CardFile::Save that deals with another program's version of the file:
// a sync engine that delivered another machine's book while this one was open.
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "platform/file_outcome.h"
#include "platform/stream.h"

namespace core {

namespace {

void Tell(const platform::MessageSink& tell, const std::string& text, const char* caption, platform::MessageIcon icon) {
    platform::Tell(tell, {text, caption, icon, platform::MessageButtons::Ok, BoxOwner::MainWindow});
}

platform::FileOutcome WriteCopy(const std::string& path, const std::vector<uint8_t>& bytes) {
    platform::OutStream out;
    const bool written = out.create(path) && out.writeBytes(bytes.data(), bytes.size()) && out.commit();
    if (!written) out.discard();
    return platform::WriteOutcome(path, out, written);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

uint64_t CardFile::RestSeed(const BookPasswordState& password) const {
    // Everything else the file holds, as texts of a record no book has.
    std::vector<std::string> rest{
        std::string{static_cast<char>(Rule().KeyStart), static_cast<char>(Rule().KeyEnd)},
        std::to_string(Records.Growth()), password.PasswordRequired ? "required" : "not required"};
    if (password.PasswordVerifier) rest.emplace_back(password.PasswordVerifier->begin(), password.PasswordVerifier->end());
    if (password.Key) {
        const KeyParameters& parameters = password.Key->parameters();
        rest.emplace_back(parameters.salt.begin(), parameters.salt.end());
        rest.push_back(std::to_string(parameters.opsLimit) + "/" + std::to_string(parameters.memLimit));
    }
    const RecordDigest restDigest = digestKey_.digest(rest);
    uint64_t seed = 0;
    std::memcpy(&seed, restDigest.data(), sizeof seed);
    return seed;
}

uint64_t CardFile::FingerprintOf(const std::vector<const CardRecord*>& records, uint64_t rest) const {
    return Fingerprint(records, fingerprintSeed_ ^ rest);
}

void CardFile::DeferBase() {
    lastFingerprint_.reset();
    lastBase_.reset();
    lastChanges_ = Records.Changes();
    basePending_ = true;
    Records.BeforeNextChange([this] { TakeBase(); });
}

void CardFile::TakeBase() {
    Records.BeforeNextChange({});
    basePending_ = false;
    const std::vector<const CardRecord*> all = RecordsToWrite(Records, nullptr);
    lastFingerprint_ = FingerprintOf(all, *lastRest_);
    lastBase_ = DigestEach(all.size(), [&](std::size_t i) { return digestKey_.digest(*all[i]); });
}

void CardFile::ForgetBase() {
    Records.BeforeNextChange({});
    basePending_ = false;
    lastRest_.reset();
    lastChanges_.reset();
    lastFingerprint_.reset();
    lastBase_.reset();
}

CardFile::Reconciled CardFile::Reconcile(const std::string& target, const BookPasswordState& password,
                                         const platform::MessageSink& tell, CardCollection* hidden, bool changedHere,
                                         platform::FileOutcome& failure) {
    auto keepOther = [&] {
        failure = KeepOtherVersion(target, password, tell);
        return failure.failed() ? Reconciled::Failed : Reconciled::Kept;
    };
    if (!lastSeen_) return Reconciled::Replaced;
    if (!changedHere) {
        // Whatever the file holds now stands: only one that vanished or cannot be
        // opened is written anew, and nothing needs reading.
        const int fd = OpenForReading(FileName);
        if (fd < 0) return Reconciled::Replaced;
        struct stat info {};
        const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        ::close(fd);
        return regular ? Reconciled::Unchanged : Reconciled::Replaced;
    }
    std::string bytes;
    const std::optional<DiskVersion> now = ReadDiskVersion(FileName, &bytes);
    // A book that vanished is written anew; one that cannot be read is replaced as ever.
    if (!now || !now->exists) return Reconciled::Replaced;
    // Without a change of ours, their version is the book as it stands.
    if (!ChangedSince(*lastSeen_, *now)) return Reconciled::Unchanged;
    // Records shown on the detail pages must not go out from under them.
    if (mergeHolds_ > 0) return keepOther();
    if (basePending_) TakeBase();
    CardCollection theirs(1, 1, Rule());
    const bool readable = lastBase_ &&
        ReadBookCopy(std::vector<uint8_t>(bytes.begin(), bytes.end()), theirs,
                     password.Key ? &*password.Key : nullptr) == CopyRead::Read;
    if (!readable) return keepOther();

    const std::vector<const CardRecord*> ours = RecordsToWrite(Records, hidden);
    const std::vector<RecordDigest> oursDigests =
        DigestEach(ours.size(), [&](std::size_t i) { return digestKey_.digest(*ours[i]); });
    const MergePlan plan = MergeThreeWay(*lastBase_, oursDigests, DigestsOf(theirs, digestKey_));
    // Theirs is kept before the book changes, so that nothing is lost when the save
    // cannot go on; a merge the full book cannot take whole keeps it beside the book.
    const std::size_t room = static_cast<std::size_t>(CardCollection::MaxCount) + plan.goOut.size() - ours.size();
    const bool whole = plan.comeIn.size() <= room;
    const std::string folder = FolderOf(target) + MergedFolder;
    if (whole) ::mkdir(folder.c_str(), 0700);
    const std::string kept =
        ConflictName(whole ? folder + "/" + target.substr(FolderOf(target).size()) : target, std::time(nullptr));
    std::vector<uint8_t> copy = KeptCopyBytes(bytes, Rule(), password);
    failure = WriteCopy(kept, copy);
    sodium_memzero(copy.data(), copy.size());
    if (failure.failed()) return Reconciled::Failed;

    std::unordered_set<const CardRecord*> leaving;
    for (std::size_t i : plan.goOut) leaving.insert(ours[i]);
    auto leaves = [&](const CardRecord& record) { return leaving.count(&record) != 0; };
    Records.TakeOut(leaves, INT_MAX);
    if (hidden != nullptr) hidden->TakeOut(leaves, INT_MAX);
    std::vector<std::unique_ptr<CardRecord>> theirRecords = theirs.TakeAll();
    std::vector<std::unique_ptr<CardRecord>> coming;
    for (std::size_t i : plan.comeIn) coming.push_back(std::move(theirRecords[i]));
    const int before = Records.Count();
    InsertAll(coming);
    const int cameIn = Records.Count() - before;
    merged_ = true;
    std::string text = "Another program changed the data file since Kivrolen read it. Kivrolen merged that "
                       "version into its book: " + std::to_string(cameIn) + (cameIn == 1 ? " record" : " records") +
                       " came in, " + std::to_string(plan.goOut.size()) +
                       (plan.goOut.size() == 1 ? " record" : " records") + " went out.";
    if (!whole) text += "\rThe book is full: the records that did not fit are in the other version, kept as\r" + kept;
    else text += "\rThe other version is kept as\r" + kept;
    Tell(tell, text, whole ? "INFORMATION" : "WARNING",
         whole ? platform::MessageIcon::Information : platform::MessageIcon::Exclamation);
    return Reconciled::Merged;
}

}  // namespace core
