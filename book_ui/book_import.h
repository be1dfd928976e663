#pragma once
// Records from outside files brought into the open book from the window program: a
// KeePass database or a CSV export chosen with L&oad (its plan shown, the records
// added on Yes; the book itself is never replaced), and the conflict copies that sync
// engines left beside the book, offered at start.
#include <QWidget>
#include <string>

#include "core/card_file.h"

namespace book_ui {

// What L&oad does with a chosen file.
enum class LoadKind { Book, KeePass, Csv };
// A KeePass database by its signature, a CSV export by its ".csv", else a book.
LoadKind KindOfFile(const std::string& path);

// Shows what the file would bring and adds its records on Yes. A KeePass database's
// password is asked first. True when records were added (the book is then unsaved).
bool ImportIntoBook(QWidget* owner, core::CardFile& book, const std::string& path, LoadKind kind);

// Offers to merge the conflict copies beside the book; on Yes the records they hold
// that the book lacks are added and each merged copy goes into the merged folder. No
// leaves them, to be offered at the next start. True when records were added.
bool OfferConflictCopies(QWidget* owner, core::CardFile& book, const core::CardCollection* hidden);

}  // namespace book_ui
