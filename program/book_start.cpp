#include "program/book_start.h"

#include <malloc.h>
#include <sched.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <vector>

#include "core/book_options.h"
#include "core/book_password.h"
#include "core/card_record.h"
#include "core/data_file_format.h"
#include "core/print_field_set.h"
#include "core/sealed_side_file.h"
#include "entry_aids/pick_list.h"
#include "finding/search.h"

namespace program {

namespace {

const char* const ReadableBookText =
    "The data file is not encrypted, although this book had a password.\r"
    "Type the book password to encrypt it again, or press Cancel: the book is then neither shown nor saved.";

bool BookIsEncrypted() {
    const core::BookPasswordState& password = core::BookPassword();
    return password.PasswordRequired && password.Key.has_value();
}

// The password a sealed pick list was made under, when one waits for its key: the typed
// text must open it.
struct SealedWitness {
    const entry_aids::PickList* list = nullptr;
    core::KeyParameters parameters;
};
std::optional<SealedWitness> FindWitness() {
    for (const entry_aids::PickList& list : entry_aids::PickLists()) {
        if (list.unopened.empty()) continue;
        if (std::optional<core::KeyParameters> parameters = core::SealedSideFileParameters(list.unopened)) {
            return SealedWitness{&list, *parameters};
        }
    }
    return std::nullopt;
}

// The book was encrypted, and what was loaded is readable: the user says so, and either
// gives the password (the book's key is in force again) or nothing is shown or saved.
bool AskToEncryptAgain(const platform::MessageSink& tell) {
    const platform::Message box{ReadableBookText, "PASSWORD", platform::MessageIcon::Exclamation,
                                platform::MessageButtons::OkCancel};
    if (platform::Tell(tell, box) != platform::MessageResult::Ok) return false;

    std::optional<core::BookKey> key;
    bool outOfMemory = false;
    const std::optional<SealedWitness> witness = FindWitness();
    core::SecureText first;
    auto made = [&](std::optional<core::BookKey> candidate) {
        if (!candidate) outOfMemory = true;
        key = std::move(candidate);
        return key ? core::PasswordCheck::Accepted : core::PasswordCheck::Stop;
    };
    core::PromptResult result = core::AskForBookPassword(
        [&](const core::SecureText& typed) {
            if (typed.empty()) return core::PasswordCheck::Wrong;
            if (!witness) {
                first.assign(typed.view());
                return core::PasswordCheck::Accepted;
            }
            std::optional<core::BookKey> candidate = core::BookKey::Derive(typed, witness->parameters);
            if (!candidate) return made(std::nullopt);
            std::vector<uint8_t> plain;
            const core::UnsealOutcome opened =
                core::UnsealSideFile(witness->list->unopened, witness->list->sealKind, *candidate, plain);
            sodium_memzero(plain.data(), plain.size());
            if (opened != core::UnsealOutcome::Opened) return core::PasswordCheck::Wrong;
            return made(std::move(candidate));
        },
        tell);
    // Nothing tells the password apart: it is typed twice, the second time to confirm it.
    if (result == core::PromptResult::Accepted && !witness) {
        result = core::AskForBookPassword(
            [&](const core::SecureText& typed) {
                if (!typed.equals(first)) return core::PasswordCheck::Wrong;
                return made(core::BookKey::Make(typed));
            },
            tell);
    }
    first.clear();
    if (result != core::PromptResult::Accepted || !key) {
        if (outOfMemory) {
            platform::Tell(tell, {"Not enough memory to check the book password.\rFile not loaded.", "ERROR",
                                  platform::MessageIcon::Exclamation});
        }
        return false;
    }
    core::BookPassword().Key = std::move(key);
    core::BookPassword().PasswordVerifier.reset();
    core::BookPassword().PasswordRequired = true;
    return true;
}

// The pick lists first, so that sealed ones wait for the key the load brings; then the
// book, made (ordered by its first field with ties broken by serial number) and loaded.
StartedBook ReadBook(const std::string& fileName, const platform::MessageSink& tell) {
    entry_aids::PickListOutcomes pickLists = entry_aids::LoadPickLists();
    auto book = std::make_unique<core::CardFile>(true, false, 1);
    book->SetKeyRange(0, 0);
    book->SetSerialTieBreak(true);
    if (!fileName.empty()) book->FileName = fileName;
    platform::FileReading<core::LoadResult> loaded = book->Load(tell);
    return {std::move(book), std::move(loaded), std::move(pickLists)};
}

// Every field printed, set before the book is read.
void PrintEveryField() {
    core::FieldSet printed;
    for (int field = 0; field < core::CardFieldCount; ++field) printed.set(static_cast<std::size_t>(field));
    core::SetPrintFieldSet(printed);
}

// The steps after the load; `values` are the book's pick values when gathered already.
void FinishStart(StartedBook& started, const platform::MessageSink& tell, bool learn,
                 const entry_aids::BookPickValues* values) {
    core::CardFile& book = *started.book;
    // Once a folder's book had a password, it is never saved readable unasked.
    const bool wasEncrypted = core::CurrentOptions().PasswordCheckState == 1 || entry_aids::AnyPickListSealed();
    if (started.loaded.value != core::LoadResult::Refused && !BookIsEncrypted() && wasEncrypted &&
        !AskToEncryptAgain(tell)) {
        book.Records.FreeAll();
        book.NoSave = true;
        started.loaded = {core::LoadResult::Refused, {book.FileName, platform::FileStatus::Unreadable, EACCES, std::nullopt}};
        values = nullptr;
    }
    // The options say so from now on, and the next start knows it too.
    if (BookIsEncrypted()) core::CurrentOptions().PasswordCheckState = 1;
    entry_aids::OpenSealedPickLists(started.pickLists);
    finding::ResetSearch();
    if (!learn) return;
    if (values != nullptr) entry_aids::LearnPickListValues(*values);
    else entry_aids::MergePickListsFromBook(book);
}

// A full book's records take about three times its file's bytes in memory; more room
// than a full book of short texts takes is not made ahead.
constexpr uint64_t RecordBytesPerFileByte = 3;
constexpr uint64_t MostRoom = 32 << 20;
constexpr std::size_t RoomPiece = 64 << 10;

// Gives this thread's malloc arena the pages the records of the book at `path` will
// fill, until `begun` is answered: pieces of that much in all are taken, written and
// given back, and the arena keeps them (M_TOP_PAD) for the load that follows on this
// thread. Each fresh page costs a page fault, cheaper taken while the window thread
// starts Qt than on the way to the first paint. Not for a file too large to be read.
void MakeRoomForRecords(const std::string& path, const std::shared_future<bool>& begun) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(RoomPiece) ||
        static_cast<uint64_t>(info.st_size) > core::MostBookFileBytes) {
        return;
    }
    const uint64_t room = std::min(RecordBytesPerFileByte * static_cast<uint64_t>(info.st_size), MostRoom);
    std::vector<void*> pieces;
    pieces.reserve(static_cast<std::size_t>(room / RoomPiece) + 1);
    for (uint64_t taken = 0; taken < room; taken += RoomPiece) {
        if (begun.wait_for(std::chrono::seconds(0)) == std::future_status::ready) break;
        void* piece = std::malloc(RoomPiece);
        if (piece == nullptr) break;
        // A write the compiler keeps, though the piece is given back unread.
        sodium_memzero(piece, RoomPiece);
        pieces.push_back(piece);
    }
    // The last taken first, each joining the free top of the arena.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) std::free(*piece);
}

// Waits for `begun` while giving the processor to whoever needs it, for a while: a
// thread that sleeps until the book is handed to it may wake late, its processor gone
// idle, when the book's lock and settings take only moments.
void AwaitKeepingTheProcessor(const std::shared_future<bool>& begun) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (begun.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < until) {
        sched_yield();
    }
}

}  // namespace

StartedBook StartBook(const std::string& fileName, const platform::MessageSink& tell, bool learnPickLists) {
    PrintEveryField();
    StartedBook started = ReadBook(fileName, tell);
    FinishStart(started, tell, learnPickLists, nullptr);
    return started;
}

BookReading::BookReading(const std::string& fileName) : fileName_(fileName) {
    // The thread's malloc arena starts large enough for a full book's records: grown a
    // page at a time, each growth is an mprotect, which stalls the page faults of the
    // window thread building the windows meanwhile. Untouched, the room costs nothing.
    mallopt(M_TOP_PAD, 16 << 20);
    worker_.startAhead([this, begun = begun_.get_future().share()] {
        // A book that asks for its password is read on the window thread: this thread
        // will end unread, and has nothing to prepare.
        const std::string path = fileName_.empty() ? std::string(core::DefaultBookName) : fileName_;
        if (!core::BookAsksForPassword(path)) {
            MakeRoomForRecords(path, begun);
            AwaitKeepingTheProcessor(begun);
        }
        if (!begun.get()) return;
        // No prompt can show here: one asked for is refused and noted.
        const core::ScopedPasswordEntry noPrompt([this]() -> std::optional<core::SecureText> {
            askedForPassword_ = true;
            return std::nullopt;
        });
        read_ = ReadBook(fileName_, [this](const platform::Message& message) {
            told_.push_back(message);
            return platform::SafeAnswer(message.buttons);
        });
        if (!askedForPassword_) values_ = entry_aids::PickValuesOfBook(*read_.book);
    });
}

BookReading::~BookReading() {
    if (!answered_) begun_.set_value(false);
}

void BookReading::begin() {
    PrintEveryField();
    answered_ = true;
    begun_.set_value(true);
}

StartedBook BookReading::finish(const platform::MessageSink& tell) {
    if (!answered_) begin();
    worker_.join();
    if (askedForPassword_) {
        told_.clear();
        read_ = ReadBook(fileName_, tell);
        FinishStart(read_, tell, true, nullptr);
        return std::move(read_);
    }
    for (const platform::Message& message : told_) platform::Tell(tell, message);
    told_.clear();
    FinishStart(read_, tell, true, &values_);
    return std::move(read_);
}

}  // namespace program
