#pragma once
// "SET FILTERS FOR DISPLAYED RECORDS" (FILTERS_DLG): for each pick list, which of its
// items let records through. The dialog edits copies of both selections; OK puts them
// into force and applies the filters.
#include <QWidget>

namespace core {
class CardFile;
}

namespace finding {

inline constexpr int FilterTypeRadio = 102;
inline constexpr int FilterCategoryRadio = 103;
inline constexpr int FilterAllItemsList = 234;
inline constexpr int FilterSelectedItemsList = 262;
inline constexpr int FilterSelectAllButton = 238;
inline constexpr int FilterAddButton = 237;
inline constexpr int FilterUnselectAllButton = 239;
inline constexpr int FilterDeleteButton = 235;
inline constexpr int FilterHelpButton = 998;

// Runs the Filters dialog; true when it ended with OK, the selections were replaced
// and the filters applied to the book (the caller shows its first spread).
bool ShowFiltersDialog(QWidget* owner, core::CardFile& book);

}  // namespace finding
