/*
 * Stores the new sort field in the options before re-sorting the book by it.
 */
#include "finding/sorting.h"

#include "core/book_options.h"
#include "core/card_file.h"

namespace finding {

void ApplySortField(core::CardFile& book, int16_t field) {
    core::CurrentOptions().SortField = field;
    book.Resort(static_cast<uint8_t>(field), 0);
}

}  // namespace finding
