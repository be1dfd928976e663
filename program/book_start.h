#pragma once
// How both programs start on their book.
#include <memory>
#include <string>

#include "core/card_file.h"
#include "entry_aids/pick_list.h"

namespace program {

struct StartedBook {
    std::unique_ptr<core::CardFile> book;
    platform::FileReading<core::LoadResult> loaded;  // what the load found, and its file
    entry_aids::PickListOutcomes pickLists;  // what became of the list files
};

// In this order: reads the pick lists; makes the book (ordered by its first field with
// ties broken by serial number, every field printed) and loads it from `fileName`
// (empty: "DATA.dat" in the current directory); when the book is not encrypted though
// the options or a sealed pick list say it had a password, asks for the password to
// encrypt it again (refused: the book is emptied and never saved, as after three wrong
// passwords); opens the sealed pick lists with the book's key; starts the search from
// the first record; lets the pick lists learn the book's types and categories.
StartedBook StartBook(const std::string& fileName = {}, const platform::MessageSink& tell = {});

}  // namespace program
