#pragma once
// The text search through a book and the search state that the table of contents and
// the detail pages share for the whole run. The search goes forward through the
// records in the book's order, field by field, never wraps around, and compares the
// stored texts with the letters a to z taken as equal to A to Z and canonically
// equivalent forms as equal (canonical_text.h).
//
// Positions are byte offsets into the stored (UTF-8) texts, always on a character
// boundary; the windows turn a position into a character offset with
// CharacterOffset before they select anything.
#include <optional>
#include <string>

#include "platform/message_box.h"

namespace core {
class CardFile;
}

namespace finding {

enum class Scope : int { AllFields = 1, LockedDestination = 2, Notes = 3 };

struct SearchState {
    std::string SearchText;        // the text last searched for, up to 59 characters
    int SearchRecord = 0;          // where the next search starts; after a hit, its record
    int SearchField = 0;           // ... its field
    int SearchPosition = 0;        // ... its offset; raised by 1 once the hit is shown
    Scope SearchScope = Scope::AllFields;
    int LockedDestinationScopeField = 1;
    int NotesScopeField = 9;
};

inline constexpr int SearchTextLimit = 59;

// The program-wide search state.
SearchState& CurrentSearch();
// The next search starts at the first character of the first record.
void ResetSearch();

// First offset of `find` in `text`, letter case of a to z and the composed or
// decomposed form of accents ignored; -1 when either text is empty or there is none.
int FindIgnoringCase(const std::string& text, const std::string& find);
// True when the texts are equal with a to z taken as A to Z, in their composed forms.
bool SameIgnoringCase(const std::string& a, const std::string& b);

// Searches fields `from`..`to` of the records from `record`, starting in `field` at
// `position`. On a hit the three variables name it. Otherwise record and position keep
// their values, and a field outside `from`..`to` has become `from`.
bool FindText(const core::CardFile& book, const std::string& text, int from, int to, int& record,
              int& field, int& position);
// Only in one field of each record.
bool FindInField(const core::CardFile& book, const std::string& text, int field, int& record, int& position);
// In every field.
bool FindAll(const core::CardFile& book, const std::string& text, int& record, int& field, int& position);

struct SearchHit {
    int record;
    int field;
};

// "No text specified!" when the text is empty; answers whether it holds anything.
bool CheckSearchText(const platform::MessageSink& tell, const std::string& text);
// Searches with the scope from the state's position and makes it the state's scope.
// A hit is left in the state. Without one the state is reset and the user told that
// the end of the book was reached.
std::optional<SearchHit> SearchBook(const platform::MessageSink& tell, const core::CardFile& book, const std::string& text,
                                    Scope scope);

// What the table of contents' search does once its dialog gave `text` and `scope`:
// it always starts at the first record.
std::optional<SearchHit> SearchFromContentsWith(const platform::MessageSink& tell, const core::CardFile& book,
                                                const std::string& text, Scope scope);
// The detail pages' dialog gave `text`: a new text (not only other capitals) starts
// again at the first record.
void TakePagesSearchText(const std::string& text);

// The left page's index that shows record `record`.
inline int FirstIndexShowing(int record) { return record - record % 2; }
// Position (0 to 19) of the field control that shows `field` of the state's
// SearchRecord while the pages start at `firstIndex`.
int HitControlPosition(int firstIndex, int field);

// The number of UTF-16 units that the first `position` bytes of the UTF-8 text make,
// the offset a text control uses. A position inside a character counts that
// character as not yet reached.
int CharacterOffset(const std::string& text, int position);

}  // namespace finding
