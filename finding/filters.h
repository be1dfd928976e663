#pragma once
// Filters hide records by their Type and Category: a record stays in the book only
// while both texts are in the selections of their pick lists. Hidden records wait in
// a collection of their own, so every other part simply sees a smaller book.
#include "core/card_collection.h"
#include "core/card_record.h"
#include "platform/message_box.h"

namespace core {
class CardFile;
}

namespace finding {

// Stands for an empty Type or Category when the filters judge a record.
inline constexpr const char* UnknownFilterText = "Unknown";

// The records the filters hide, ordered like the book; none while no filter is in force.
core::CardCollection* HiddenRecords();
// True while a filter is in force (HiddenRecords exists), even when it hides nothing.
bool HasHiddenRecords();

// True when the record's Type is selected in list 1 and its Category in list 2
// (exact texts; an empty field counts as "Unknown").
bool RecordPassesFilters(const core::CardRecord& record);

// Puts every hidden record back at its ordered place in the book (one without a Date
// is discarded, as the book's insertion does) and ends the filtering. Records that
// no longer fit because the book filled up meanwhile stay hidden, and the user is told
// through `tell`; HasHiddenRecords() then stays true.
void RestoreHiddenRecords(core::CardFile& book, const platform::MessageSink& tell = {});

// Wipes the hidden records and ends the filtering; the book's file holds them (the
// lock, which reads the book again afterwards).
void DropHiddenRecords();

// Returns the hidden records, then hides every record of the book that fails the
// filters. Afterwards a filter is in force, even when nothing was hidden.
void ApplyFilters(core::CardFile& book, const platform::MessageSink& tell = {});

}  // namespace finding
