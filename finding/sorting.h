#pragma once
// The book is kept in order by one chosen field.
#include <cstdint>

namespace core {
class CardFile;
}

namespace finding {

// Makes `field` the sort field and re-sorts the book by it alone (key range field..0);
// records that compare equal keep their serial-number order. The caller shows the
// first page again.
void ApplySortField(core::CardFile& book, int16_t field);

}  // namespace finding
