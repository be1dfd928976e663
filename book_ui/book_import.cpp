/*
 * Brings records from other files into an open book once the user has agreed. KindOfFile sorts a
 * path into a kind, which ImportIntoBook takes as given: it reads the whole file into memory,
 * makes a plan of it (through PlanKeePass for a KeePass database), shows the plan and hands it to
 * ApplyImport after a Yes. OfferConflictCopies makes no plan; it asks one question for all copies
 * and then merges them one by one. Both return whether records were added.
 */
#include "book_ui/book_import.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <fstream>
#include <optional>

#include "core/conflict_copies.h"
#include "core/ui/enter_password_dialog.h"
#include "entry_aids/stored_date.h"
#include "exchange/csv_import.h"
#include "exchange/kdbx_import.h"
#include "exchange/kdbx_reader.h"
#include "platform/ui/show_message.h"

namespace book_ui {

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

// No export worth importing comes near this size; a bigger file is not read into memory.
constexpr std::size_t MostImportBytes = exchange::MostKdbxPayloadBytes;
// The refusals a plan's box names; the rest are counted.
constexpr std::size_t ReasonsShown = 5;

// "/a/b.csv" gives "b.csv". Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so
// the whole path comes back.
std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The prompt of the book password, captioned with the file's name and taking a
// password of any length.
class FilePasswordDialog : public core::EnterPasswordDialog {
public:
    explicit FilePasswordDialog(std::string name) : name_(std::move(name)) {}

protected:
    void setupWindow() override {
        // The base class sets up first, so that the title and the length limit set below are the
        // ones that stay.
        core::EnterPasswordDialog::setupWindow();
        setWindowTitle(QString::fromStdString("Password for " + name_));
        controlAs<QLineEdit>(core::EnterPasswordEdit)->setMaxLength(32767);
    }

private:
    std::string name_;
};

// Opens at the end of the file so that tellg gives its size, which is checked before any memory is
// taken for it. A file that does not open, is too big or reads short gives nullopt; an empty file
// gives an empty vector, which callers must tell apart from a failure.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > MostImportBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

// The database's records as an import plan, its password asked up to three times;
// none when the user gave up or the file cannot be read (told).
std::optional<exchange::ImportPlan> PlanKeePass(QWidget* owner, const std::string& path,
                                                const std::vector<uint8_t>& bytes) {
    // Only a wrong key leads to another turn; Cancel and every other read failure leave at once.
    // After a third wrong password the user is told so and the function gives up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FilePasswordDialog prompt(FileNameOf(path));
        if (prompt.execute() != platform::IdOk) return std::nullopt;
        std::optional<core::SecureText> typed = prompt.takeTyped();
        exchange::KdbxKey key;
        // When the dialog hands over no text, key.password stays unset rather than becoming an
        // empty string.
        if (typed) key.password = std::string(typed->view());
        // The key derivation takes about a second.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        exchange::KdbxReadOutcome read = exchange::ReadKdbx(bytes, key);
        // Override cursors stack, so the one set above needs this one restore, and it comes before
        // any message box opens.
        QApplication::restoreOverrideCursor();
        if (key.password) std::fill(key.password->begin(), key.password->end(), '\0');
        if (read.database) return exchange::PlanKdbxImport(*read.database, entry_aids::TodayAsStoredDate());
        if (read.failure != exchange::KdbxFailure::WrongKey) {
            platform::ShowMessage(owner, FileNameOf(path) + " cannot be read:\r" + read.error, "ERROR",
                                  MessageIcon::Exclamation);
            return std::nullopt;
        }
        platform::ShowMessage(owner, "Wrong password!", "ERROR", MessageIcon::Exclamation);
    }
    return std::nullopt;
}

}  // namespace

// The signature is tried first, so a KeePass database named "x.csv" is still taken as KeePass. A
// file that cannot be opened or is shorter than 8 bytes fails the read and is judged by its name
// alone.
LoadKind KindOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t head[8] = {};
    if (in.read(reinterpret_cast<char*>(head), sizeof head) && exchange::LooksLikeKdbx(head)) return LoadKind::KeePass;
    // The length test keeps size() - 4 from wrapping on a short path, where substr would throw.
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".csv" ? LoadKind::Csv : LoadKind::Book;
}

// The book is left alone until ApplyImport, so each earlier return leaves it as it was. Any kind
// but KeePass, Book included, is parsed as CSV.
bool ImportIntoBook(QWidget* owner, core::CardFile& book, const std::string& path, LoadKind kind) {
    const std::string name = FileNameOf(path);
    const std::optional<std::vector<uint8_t>> bytes = ReadWhole(path);
    if (!bytes) {
        platform::ShowMessage(owner, name + " cannot be read.", "ERROR", MessageIcon::Exclamation);
        return false;
    }
    std::optional<exchange::ImportPlan> plan;
    if (kind == LoadKind::KeePass) {
        plan = PlanKeePass(owner, path, *bytes);
    } else {
        exchange::ImportOutcome outcome = exchange::PlanImport(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), entry_aids::TodayAsStoredDate());
        if (!outcome.plan) {
            platform::ShowMessage(owner, name + " cannot be imported:\r" + outcome.error, "ERROR",
                                  MessageIcon::Exclamation);
        }
        plan = std::move(outcome.plan);
    }
    // No message here: the user gave up or has already been told why there is no plan.
    if (!plan) return false;
    std::string text = name + ": " + std::to_string(plan->records.size()) + " records to add, " +
                       std::to_string(plan->refused.size()) + " refused.";
    // With 8 refusals, 5 are listed and the line after them says "... and 3 more."
    for (std::size_t i = 0; i < std::min(plan->refused.size(), ReasonsShown); ++i) {
        const exchange::RefusedRecord& refused = plan->refused[i];
        text += (kind == LoadKind::KeePass ? "\rEntry " : "\rLine ") + std::to_string(refused.line) + ": " +
                refused.reason;
    }
    if (plan->refused.size() > ReasonsShown) {
        text += "\r... and " + std::to_string(plan->refused.size() - ReasonsShown) + " more.";
    }
    for (const std::string& note : plan->notImported) text.append("\r").append(note);
    // With nothing to add there is no question to ask, but the refusals and notes are still shown.
    if (plan->records.empty()) {
        platform::ShowMessage(owner, text, "INFORMATION", MessageIcon::Information);
        return false;
    }
    text += "\rAdd them to the book?";
    if (platform::ShowMessage(owner, text, "CONFIRM", MessageIcon::Question, MessageButtons::YesNo) !=
        MessageResult::Yes) {
        return false;
    }
    if (!exchange::ApplyImport(book, *plan)) {
        platform::ShowMessage(owner,
                              "The book cannot take " + std::to_string(plan->records.size()) +
                                  " more records: it holds " + std::to_string(book.Records.Count()) + " of " +
                                  std::to_string(core::CardCollection::MaxCount) + ".\rNo record was added.",
                              "ERROR", MessageIcon::Exclamation);
        return false;
    }
    return true;
}

bool OfferConflictCopies(QWidget* owner, core::CardFile& book, const core::CardCollection* hidden) {
    const std::vector<std::string> copies = core::FindConflictCopies(book.FileName);
    if (copies.empty()) return false;
    std::string names;
    for (const std::string& copy : copies) names.append("\r").append(FileNameOf(copy));
    const bool one = copies.size() == 1;
    if (platform::ShowMessage(owner,
                              std::string(one ? "A copy" : "Copies") + " of the book that a sync program left beside it " +
                                  (one ? "was" : "were") + " found:" + names + "\rMerge " + (one ? "it" : "them") +
                                  " into the book? The records the book lacks are added; none is removed.",
                              "CONFIRM", MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes) {
        return false;
    }
    int added = 0, merged = 0;
    std::string skipped;
    auto skip = [&skipped](const std::string& copy, const char* why) {
        skipped.append("\r").append(FileNameOf(copy)).append(why);
    };
    for (const std::string& copy : copies) {
        const core::CopyMerge merge = core::MergeCopy(book, hidden, copy);
        // Counted before the copy's outcome is judged: if 3 records are merged from the only copy
        // and it then cannot be moved, the closing text says 3 records came in from 0 copies.
        added += merge.added;
        // The order of these tests matters, because the last condition itself moves the file. It
        // is reached only when the copy was neither locked nor damaged and the book had room, so a
        // copy with records still to give stays where it is.
        if (merge.read == core::CopyRead::Locked) {
            skip(copy, ": encrypted under another password, not merged.");
        } else if (merge.read == core::CopyRead::Damaged) {
            skip(copy, ": damaged or no book, not merged.");
        } else if (merge.bookFull) {
            skip(copy, ": the book is full, kept for later.");
        } else if (core::MoveToMerged(book.FileName, copy).empty()) {
            skip(copy, ": merged, but it could not be moved into the merged folder.");
        } else {
            ++merged;
        }
    }
    std::string text = std::to_string(added) + (added == 1 ? " record" : " records") + " came in from " +
                       std::to_string(merged) + (merged == 1 ? " copy." : " copies.");
    if (merged > 0) text += " The merged copies are in the folder \"" + std::string(core::MergedFolder) + "\" beside the book.";
    text += skipped;
    // One skipped copy is enough to turn the closing box into a warning, even when others were
    // merged.
    platform::ShowMessage(owner, text, skipped.empty() ? "INFORMATION" : "WARNING",
                          skipped.empty() ? MessageIcon::Information : MessageIcon::Exclamation);
    // Judged by records, not copies: a copy that held nothing new is merged and moved, yet alone
    // it gives false.
    return added > 0;
}

}  // namespace book_ui
