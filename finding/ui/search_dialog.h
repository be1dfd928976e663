#pragma once
// "Search" (SEARCH_DLG): the text to find and the scope. The entry points of the
// table of contents' and the detail pages' search buttons, and the selection of a
// hit in its field control.
#include <QWidget>
#include <optional>
#include <string>

#include "finding/search.h"
#include "finding/ui/searchable_pages.h"

namespace core {
class CardFile;
}

namespace finding {

inline constexpr int SearchTextEdit = 100;
inline constexpr int AllFieldsButton = 101;
inline constexpr int LockedDestinationButton = 102;
inline constexpr int NotesButton = 103;

struct SearchRequest {
    std::string text;
    Scope scope = Scope::AllFields;
};

// Runs the dialog, opened with the state's SearchText and "All Fields". The text and
// scope after OK; nothing after Cancel.
std::optional<SearchRequest> AskForSearch(QWidget* owner);

// The table of contents' "&Search": the hit to open the detail pages on (with its
// FoundField = the hit's field and FoundText = the state's SearchText), or nothing
// after Cancel or a message.
std::optional<SearchHit> SearchFromContents(QWidget* owner, const core::CardFile& book);

// The detail pages' "&Search".
void SearchFromPages(SearchablePages& pages, const core::CardFile& book);
// The detail pages' "&Find Next": the last search again, from just after its hit.
void FindNext(SearchablePages& pages, const core::CardFile& book);
// The detail pages' own search: writes the pages back, searches, shows the pages of
// the hit and selects it in its field.
void SearchPages(SearchablePages& pages, const core::CardFile& book, const std::string& text, Scope scope);

// The pending hit of detail pages opened on it from the table of contents, once they
// are on screen (showing `firstIndex`): selects `foundText` in the control of
// `foundField`. The window then forgets its pending hit.
void SelectPendingHit(SearchablePages& pages, int firstIndex, int foundField, const std::string& foundText);

// Gives the control the focus and, in a line or multi-line edit (a date or field
// edit), selects the first occurrence of `text` in its shown text at or after UTF-16
// offset `from`, letter case of a to z ignored. A drop-down box gets no selection.
void SelectFoundText(QWidget* fieldControl, const std::string& text, int from = 0);

}  // namespace finding
