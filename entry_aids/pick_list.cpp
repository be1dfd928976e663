/*
 * Reads, merges and writes the two word lists, which live in the program-wide state that PickLists
 * answers. A file's bytes end up in ReadPickItems, after unsealing if they are sealed. On the way
 * out the items are laid out in memory and sealed while EncryptingKey answers a key, and otherwise
 * streamed straight to the file. A sealed file that LoadPickLists meets without a key waits in
 * `unopened` until OpenSealedPickLists takes it up; until then SavePickLists passes its list over.
 */
#include "entry_aids/pick_list.h"

#include <sodium.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "core/book_password.h"
#include "core/record_wipe.h"
#include "entry_aids/entry_aids_state.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace entry_aids {

namespace {

// The format holds the count as a signed 16-bit number and each length in 16 bits, so 32767 items
// of 65535 bytes are the most it can tell. Both writers ask this first, because they then narrow
// the sizes without another check.
bool TooLong(const PickItems& items) {
    if (items.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) return true;
    for (const std::string& item : items) {
        if (item.size() > 0xFFFF) return true;
    }
    return false;
}

// A failure anywhere leaves the old file as it was.
platform::FileOutcome WritePickItems(const PickItems& items, const char* fileName) {
    if (TooLong(items)) return {fileName, platform::FileStatus::NotWritten, EOVERFLOW, std::nullopt};
    auto count = static_cast<int16_t>(items.size());
    platform::OutStream out;
    if (!out.create(fileName)) return platform::WriteOutcome(fileName, out, false);
    out.writeCollectionHeader({count, count, 1});
    for (const std::string& item : items) out.writeText16(item);
    out.writeU8(0);
    return platform::WriteOutcome(fileName, out, out.commit());
}

// The bytes WritePickItems writes, in memory, made large enough at once so that no
// growth leaves pieces of the items behind.
std::vector<uint8_t> PickItemsBytes(const PickItems& items) {
    // Three 16-bit header numbers and the closing duplicates byte; each item adds its length field
    // and its bytes. A list of just "Unknown" takes 7 + 2 + 7 = 16 bytes.
    std::size_t size = 6 + 1;
    for (const std::string& item : items) size += 2 + item.size();
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    // Low byte first: 300 becomes 0x2C, 0x01.
    auto put16 = [&bytes](std::size_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    put16(items.size());
    put16(items.size());
    put16(1);
    for (const std::string& item : items) {
        put16(item.size());
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    bytes.push_back(0);
    return bytes;
}

platform::FileOutcome WriteSealedPickItems(const PickList& list, const core::BookKey& key) {
    if (TooLong(list.allItems)) return {list.fileName, platform::FileStatus::NotWritten, EOVERFLOW, std::nullopt};
    std::vector<uint8_t> plain = PickItemsBytes(list.allItems);
    std::optional<std::vector<uint8_t>> sealed = core::SealSideFile(plain, list.sealKind, key);
    // Wiped before the result is looked at, so that the readable items do not stay in memory when
    // sealing fails either.
    sodium_memzero(plain.data(), plain.size());
    if (!sealed) return {list.fileName, platform::FileStatus::NotWritten, ENOMEM, std::nullopt};
    platform::OutStream out;
    // Each step runs only if the one before it worked, so a partly written file is never
    // committed.
    const bool committed =
        out.create(list.fileName) && out.writeBytes(sealed->data(), sealed->size()) && out.commit();
    if (!committed) out.discard();
    return platform::WriteOutcome(list.fileName, out, committed);
}

// The book's key, while the book is encrypted.
const core::BookKey* EncryptingKey() {
    // The answer decides the form of the files: on null SavePickLists writes them plain and
    // LoadPickLists puts sealed ones aside. A key alone is not enough, the book must also require
    // its password.
    const core::BookPasswordState& password = core::BookPassword();
    return password.PasswordRequired && password.Key ? &*password.Key : nullptr;
}

platform::FileReading<std::vector<uint8_t>> ReadWhole(platform::InStream& in) {
    platform::FileReading<std::vector<uint8_t>> read;
    if (!in.readBytes(static_cast<std::size_t>(in.remaining()), read.value)) {
        read.outcome.status = platform::FileStatus::Unreadable;
        read.outcome.error = EIO;
    }
    return read;
}

// The items of a plain list file's bytes.
platform::FileReading<PickItems> ReadPlainItems(std::vector<uint8_t> bytes) {
    platform::InStream in(std::move(bytes));
    return ReadPickItems(in);
}

// Opens a sealed file with the key: its items, or the damage.
platform::FileReading<PickItems> OpenSealed(const PickList& list, const std::vector<uint8_t>& file,
                                            const core::BookKey& key) {
    std::vector<uint8_t> plain;
    if (core::UnsealSideFile(file, list.sealKind, key, plain) != core::UnsealOutcome::Opened) {
        platform::FileReading<PickItems> damaged;
        damaged.outcome.status = platform::FileStatus::Damaged;
        return damaged;
    }
    // The stream wipes the bytes it was given when it goes.
    return ReadPlainItems(std::move(plain));
}

}  // namespace

std::array<PickList, PickListCount>& PickLists() { return platform::BoundPart<EntryAidsState>().pickLists; }

// The number is not checked here, so it must be 1 or 2; LearnPickListValue tests it before
// calling.
PickList& PickListNumber(int number) { return PickLists()[static_cast<std::size_t>(number - 1)]; }

platform::FileReading<PickItems> ReadPickItems(platform::InStream& in) {
    platform::FileReading<PickItems> read;
    platform::CollectionHeader header;
    if (!in.readCollectionHeader(header, std::numeric_limits<int16_t>::max())) {
        read.outcome.status = platform::FileStatus::Damaged;
        return read;
    }
    // Reads as many texts as the header promises and leaves the duplicates byte unread. With a
    // count of 3 and only two whole texts, the two are kept and the outcome is Damaged.
    for (int i = 0; i < header.count; ++i) {
        std::string text;
        if (!in.readText16(text)) {
            read.outcome.status = platform::FileStatus::Damaged;
            break;
        }
        if (!text.empty()) read.value.insert(platform::StoredTextToUtf8(text));
    }
    return read;
}

PickListOutcomes LoadPickLists() {
    PickListOutcomes outcomes;
    for (std::size_t i = 0; i < PickListCount; ++i) {
        PickList& list = PickLists()[i];
        // Clears what an earlier load left, so that a file no longer sealed, or no longer there,
        // is not taken for a waiting one.
        list.unopened.clear();
        list.sealedOnDisk = false;
        platform::FileReading<std::vector<uint8_t>> file =
            platform::ReadFile<std::vector<uint8_t>>(list.fileName, ReadWhole);
        platform::FileReading<PickItems> read;
        // This outcome stands when the file could not be read or has to wait for the key;
        // otherwise the reading of its items replaces it.
        read.outcome = file.outcome;
        if (file.outcome.status == platform::FileStatus::Read) {
            if (core::IsSealedSideFile(file.value)) {
                list.sealedOnDisk = true;
                if (const core::BookKey* key = EncryptingKey()) read = OpenSealed(list, file.value, *key);
                else list.unopened = std::move(file.value);
            } else {
                read = ReadPlainItems(std::move(file.value));
            }
            // The items were read from memory, where no file name is known, so it is filled in
            // here.
            read.outcome.file = list.fileName;
        }
        list.allItems = std::move(read.value);
        outcomes[i] = std::move(read.outcome);
        // Added even when the file was missing or damaged, and before the copy below, so that the
        // selection has it too.
        list.allItems.insert(UnknownPickItem);
        list.selectedItems = list.allItems;
    }
    return outcomes;
}

void OpenSealedPickLists(PickListOutcomes& outcomes) {
    const core::BookKey* key = EncryptingKey();
    // Without a key the files go on waiting and their outcomes stay as LoadPickLists gave them.
    if (key == nullptr) return;
    for (std::size_t i = 0; i < PickListCount; ++i) {
        PickList& list = PickLists()[i];
        if (list.unopened.empty()) continue;
        platform::FileReading<PickItems> read = OpenSealed(list, list.unopened, *key);
        // Dropped even if the file did not open: a second call will not try it again, and
        // SavePickLists no longer passes the list over.
        list.unopened.clear();
        read.outcome.file = list.fileName;
        outcomes[i] = std::move(read.outcome);
        for (const std::string& item : read.value) {
            // Added to the items already there, not put in their place, so values learned while
            // the file waited are kept.
            list.allItems.insert(item);
            list.selectedItems.insert(item);
        }
    }
}

bool AnyPickListSealed() {
    for (const PickList& list : PickLists()) {
        // SavePickLists changes this flag too, so the answer tells how the files were found only
        // until the next save.
        if (list.sealedOnDisk) return true;
    }
    return false;
}

PickListOutcomes SavePickLists() {
    PickListOutcomes outcomes;
    const core::BookKey* key = EncryptingKey();
    for (std::size_t i = 0; i < PickListCount; ++i) {
        PickList& list = PickLists()[i];
        if (!list.unopened.empty()) {
            // Its items are unknown: writing would lose them.
            outcomes[i] = {list.fileName, platform::FileStatus::Read, 0, std::nullopt};
            continue;
        }
        outcomes[i] = key != nullptr ? WriteSealedPickItems(list, *key) : WritePickItems(list.allItems, list.fileName);
        // A failed write leaves the old file, so the flag must go on describing that one.
        if (outcomes[i].status == platform::FileStatus::Written) list.sealedOnDisk = key != nullptr;
    }
    return outcomes;
}

std::optional<PickListOutcomes> SealReadablePickLists() {
    if (EncryptingKey() == nullptr) return std::nullopt;
    for (const PickList& list : PickLists()) {
        // One readable file is enough to save both lists. If its write fails, its flag stays false
        // and the next call tries again.
        if (!list.sealedOnDisk && list.unopened.empty()) return SavePickLists();
    }
    return std::nullopt;
}

// "Unknown" goes as well, and a save straight after this would write empty lists, so LoadPickLists
// has to fill them first. `sealedOnDisk` stays, since it describes the file and not the items in
// memory.
void WipePickLists() {
    for (PickList& list : PickLists()) {
        for (PickItems* items : {&list.allItems, &list.selectedItems}) {
            // The set goes right after: its order no longer matters.
            for (const std::string& item : *items) core::WipeText(const_cast<std::string&>(item));
            items->clear();
        }
        list.unopened.clear();
    }
}

bool LearnPickListValue(int listNumber, const std::string& text) {
    if (text.empty() || listNumber < 1 || listNumber > PickListCount) return false;
    PickList& list = PickListNumber(listNumber);
    // A known value returns here before the selection is touched, so one the user has taken out of
    // the filter is not put back.
    if (!list.allItems.insert(text).second) return false;
    list.selectedItems.insert(text);
    return true;
}

}  // namespace entry_aids
