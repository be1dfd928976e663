#pragma once
// A stored collection of named items read into a NamedList (the colour and the report
// templates): Count items, each read by the caller's reader, then the duplicates byte.
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/file_outcome.h"
#include "platform/named_list.h"
#include "platform/stream.h"

namespace platform {

// `readItem(in, item, damaged)` answers false where the reading must stop and sets
// `damaged` where it had to replace a value. A broken header, a stop and a repeated
// name are damage too; every item read completely before the damage is kept.
// `header` is set when the header could be read.
template <class List, class ReadItem>
FileReading<List> ReadNamedList(InStream& in, ReadItem readItem, CollectionHeader& header) {
    FileReading<List> read;
    CollectionHeader stored;
    if (!in.readCollectionHeader(stored, std::numeric_limits<int16_t>::max())) {
        read.outcome.status = FileStatus::Damaged;
        return read;
    }
    header = stored;
    bool damaged = false;
    for (int i = 0; i < stored.count; ++i) {
        typename List::value_type item;
        if (!readItem(in, item, damaged)) {
            damaged = true;
            break;
        }
        // Out of order in a damaged file: it still takes its place; a repeat is dropped.
        if (!read.value.insert(std::move(item))) damaged = true;
    }
    // The duplicates byte that follows tells nothing; a file ending before it lost nothing.
    if (damaged) read.outcome.status = FileStatus::Damaged;
    return read;
}

}  // namespace platform
