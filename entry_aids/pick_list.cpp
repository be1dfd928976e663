/*
 * Keeps the two word lists in the program-wide state and moves them to and from their files.
 * LoadPickLists fills both sets of each list, LearnPickListValue adds to both, and SavePickLists
 * writes allItems alone. Loading replaces what a list held, so values learned since the last save
 * are lost by it.
 */
#include "entry_aids/pick_list.h"

#include <cerrno>
#include <limits>
#include <utility>

#include "entry_aids/entry_aids_state.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace entry_aids {

namespace {
// A failure anywhere leaves the old file as it was.
platform::FileOutcome WritePickItems(const PickItems& items, const char* fileName) {
    // The header holds the count as a signed 16-bit number, so 32767 items fit and 32768 are
    // refused before the file is created.
    if (items.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
        return {fileName, platform::FileStatus::NotWritten, EOVERFLOW, std::nullopt};
    }
    auto count = static_cast<int16_t>(items.size());
    platform::OutStream out;
    if (!out.create(fileName)) return platform::WriteOutcome(fileName, out, false);
    out.writeCollectionHeader({count, count, 1});
    for (const std::string& item : items) out.writeText16(item);
    out.writeU8(0);
    return platform::WriteOutcome(fileName, out, out.commit());
}
}  // namespace

std::array<PickList, PickListCount>& PickLists() { return platform::BoundPart<EntryAidsState>().pickLists; }

PickList& PickListNumber(int number) { return PickLists()[static_cast<std::size_t>(number - 1)]; }

platform::FileReading<PickItems> ReadPickItems(platform::InStream& in) {
    platform::FileReading<PickItems> read;
    platform::CollectionHeader header;
    if (!in.readCollectionHeader(header, std::numeric_limits<int16_t>::max())) {
        read.outcome.status = platform::FileStatus::Damaged;
        return read;
    }
    for (int i = 0; i < header.count; ++i) {
        std::string text;
        if (!in.readText16(text)) {
            read.outcome.status = platform::FileStatus::Damaged;
            break;
        }
        // Converted before the insert, so order and repeats are judged on the UTF-8 text.
        if (!text.empty()) read.value.insert(platform::StoredTextToUtf8(text));
    }
    return read;
}

PickListOutcomes LoadPickLists() {
    PickListOutcomes outcomes;
    for (std::size_t i = 0; i < PickListCount; ++i) {
        PickList& list = PickLists()[i];
        platform::FileReading<PickItems> read = platform::ReadFile<PickItems>(list.fileName, ReadPickItems);
        // Taken whatever the outcome says, so a damaged file still gives the items read before the
        // damage.
        list.allItems = std::move(read.value);
        outcomes[i] = std::move(read.outcome);
        list.allItems.insert(UnknownPickItem);
        // Copied only now, so that the selection includes "Unknown" too.
        list.selectedItems = list.allItems;
    }
    return outcomes;
}

PickListOutcomes SavePickLists() {
    PickListOutcomes outcomes;
    for (std::size_t i = 0; i < PickListCount; ++i) {
        const PickList& list = PickLists()[i];
        // A failure is noted in its own slot and does not keep the other list from being written.
        outcomes[i] = WritePickItems(list.allItems, list.fileName);
    }
    return outcomes;
}

bool LearnPickListValue(int listNumber, const std::string& text) {
    if (text.empty() || listNumber < 1 || listNumber > PickListCount) return false;
    PickList& list = PickListNumber(listNumber);
    // A known value returns here with the selection untouched, so an item taken out of the
    // selection is not put back by meeting it again.
    if (!list.allItems.insert(text).second) return false;
    list.selectedItems.insert(text);
    return true;
}

}  // namespace entry_aids
