/*
 * Sets up the program-wide state around a new book, loads it and returns it with the outcomes of
 * both loads.
 */
#include "program/book_start.h"

#include "core/card_record.h"
#include "core/ordering.h"
#include "core/print_field_set.h"
#include "entry_aids/pick_list.h"
#include "finding/search.h"

namespace program {

StartedBook StartBook(const std::string& fileName, const core::BookMessageSink& tell) {
    entry_aids::PickListOutcomes pickLists = entry_aids::LoadPickLists();
    auto book = std::make_unique<core::CardFile>(true, false, 1);
    core::CardFile::SetKeyRange(0, 0);
    core::FieldSet printed;
    for (int field = 0; field < core::CardFieldCount; ++field) printed.set(static_cast<std::size_t>(field));
    core::SetPrintFieldSet(printed);
    core::Ordering().SerialTieBreak = true;
    if (!fileName.empty()) book->FileName = fileName;
    // FileName has to be set before this. The result is not tested here: the steps below run
    // whatever it says, and the caller judges it.
    const core::LoadResult result = book->Load(tell);
    finding::ResetSearch();
    entry_aids::MergePickListsFromBook(*book);
    return {std::move(book), result, std::move(pickLists)};
}

}  // namespace program
