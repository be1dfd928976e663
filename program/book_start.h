#pragma once
// How both programs start on their book.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/worker.h"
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
// the first record; lets the pick lists learn the book's types and categories, unless
// the caller uses no pick list (`learnPickLists` false).
StartedBook StartBook(const std::string& fileName = {}, const platform::MessageSink& tell = {},
                      bool learnPickLists = true);

// StartBook with its reading done on a thread of its own while the windows are built:
// the pick lists, the book's load and the book's types and categories gathered there;
// the load's messages are kept for finish(), which tells them in their order and does
// the rest in place. Only for a book that asks for no password, since a prompt can only
// show on the window thread: should the file ask for one all the same (replaced
// meanwhile), finish() reads it again in place.
// The thread is made as the program starts, before the book's lock is held: until
// begin() it gives its memory the room the book's records will take, so that the load
// fills pages that are there already. Destroyed unbegun, it ends having read nothing.
class BookReading {
public:
    explicit BookReading(const std::string& fileName = {});
    ~BookReading();
    BookReading(const BookReading&) = delete;
    BookReading& operator=(const BookReading&) = delete;

    // Once the book's lock is held and the settings are read.
    void begin();
    // Once only; begins the reading if begin() was not called.
    StartedBook finish(const platform::MessageSink& tell = {});

private:
    std::string fileName_;
    std::promise<bool> begun_;  // true: read; false: end
    bool answered_ = false;
    StartedBook read_;
    std::vector<platform::Message> told_;
    entry_aids::BookPickValues values_;
    bool askedForPassword_ = false;
    core::Worker worker_;  // last: joined before the rest goes
};

}  // namespace program
