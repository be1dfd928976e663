#pragma once
// "SORT RECORDS" (SORT_DLG): one radio button per field the book can be sorted by.
#include <QWidget>
#include <array>
#include <cstdint>

#include "core/card_record.h"

namespace core {
class CardFile;
}

namespace finding {

struct SortChoice {
    int radio;
    int16_t field;
};

// The radio buttons in the order the dialog exchanges them, and the field of each.
inline constexpr std::array<SortChoice, 7> SortChoices = {{
    {101, core::DateField},
    {102, core::LockedDestinationField},
    {103, core::TypeField},
    {104, core::CategoryField},
    {105, core::UserNameField},
    {106, core::Password1Field},
    {107, core::ExpiryField},
}};

// Lets the user choose the sort field; true when the choice differed from the
// current one and the book was re-sorted by it (the caller shows its first spread).
bool ShowSortDialog(QWidget* owner, core::CardFile& book);

}  // namespace finding
