/*
 * Scans the book's records field by field for a folded text and remembers in the shared
 * SearchState where the next scan resumes. SearchBook picks the field range by scope and hands the
 * state's variables by reference to FindText, which does the matching through FindCanonical. A hit
 * therefore moves the resume point by itself, while a miss resets it. SearchBook doesn't store the
 * search text, so SearchFromContentsWith or TakePagesSearchText has to record it before the
 * search.
 */
#include "finding/search.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "core/card_file.h"
#include "finding/canonical_text.h"
#include "finding/finding_state.h"
#include "platform/message_box.h"

namespace finding {

namespace {

// The widest record of the book, in fields.
int WidestRecord(const core::CardFile& book) {
    std::size_t widest = 0;
    for (int i = 0; i < book.Records.Count(); ++i) widest = std::max(widest, book.Records.At(i).Fields.size());
    return static_cast<int>(widest);
}

}  // namespace

SearchState& CurrentSearch() { return platform::BoundPart<FindingState>().search; }

void ResetSearch() {
    SearchState& state = CurrentSearch();
    state.SearchRecord = 0;
    state.SearchField = 0;
    state.SearchPosition = 0;
}

int FindIgnoringCase(const std::string& text, const std::string& find) {
    if (text.empty() || find.empty()) return -1;
    // FindCanonical folds and composes only the text it looks through, so the search text has to
    // be brought to that form here.
    const std::optional<TextMatch> match = FindCanonical(text, 0, CanonicalFolded(find));
    return match ? static_cast<int>(match->position) : -1;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return CanonicalFolded(a) == CanonicalFolded(b); }

bool FindText(const core::CardFile& book, const std::string& text, int from, int to, int& record,
              int& field, int& position) {
    const int count = book.Records.Count();
    // A record index left beyond the end of a shrunken book counts as a miss, which makes
    // SearchBook reset the state.
    if (record < 0 || record >= count || text.empty() || to < 0 || position < 0) return false;

    int i = record;
    int p = position;
    // Fields past the widest record hold nothing. (Bounding by the first record
    // alone would skip the later fields of every record when that one is short.)
    to = std::min(to, WidestRecord(book) - 1);
    // With from = to = 9 and field = 0, the scan starts in field 9. The position is kept and
    // applies to that field.
    if (field < from || field > to) field = from;
    int f = field;
    const std::string folded = CanonicalFolded(text);

    while (i < count) {
        const core::CardRecord& r = book.Records.At(i);
        // A record too short to have field f is finished, and the next one starts again at `from`.
        if (!r.HasField(f)) {
            p = 0;
            f = from;
            ++i;
            continue;
        }
        const std::string& s = r.Field(f);
        // A position raised past the last byte of a field finds nothing more there, and the scan
        // moves on.
        if (static_cast<std::size_t>(p) < s.size()) {
            if (const std::optional<TextMatch> match = FindCanonical(s, static_cast<std::size_t>(p), folded)) {
                record = i;
                position = static_cast<int>(match->position);
                field = f;
                return true;
            }
        }
        // The starting offset counts only for the first field looked at; later ones are searched
        // from their first byte.
        p = 0;
        if (++f > to) {
            f = from;
            ++i;
        }
    }
    return false;
}

bool FindInField(const core::CardFile& book, const std::string& text, int field, int& record, int& position) {
    int start = 0;
    return FindText(book, text, field, field, record, start, position);
}

bool FindAll(const core::CardFile& book, const std::string& text, int& record, int& field, int& position) {
    // FindText cuts the upper bound down to the widest record: with 10 fields at most, `to`
    // becomes 9.
    return FindText(book, text, 0, 32767, record, field, position);
}

bool CheckSearchText(const platform::MessageSink& tell, const std::string& text) {
    if (!text.empty()) return true;
    platform::Tell(tell, {"No text specified!", "INFORMATION", platform::MessageIcon::Information});
    return false;
}

std::optional<SearchHit> SearchBook(const platform::MessageSink& tell, const core::CardFile& book, const std::string& text,
                                    Scope scope) {
    SearchState& state = CurrentSearch();
    state.SearchScope = scope;
    bool found = false;
    switch (scope) {
        case Scope::AllFields:
            found = FindAll(book, text, state.SearchRecord, state.SearchField, state.SearchPosition);
            break;
        case Scope::LockedDestination:
            found = FindInField(book, text, state.LockedDestinationScopeField, state.SearchRecord,
                                state.SearchPosition);
            // FindInField keeps its field in a local variable, so the state's field must be set
            // here for the returned hit.
            if (found) state.SearchField = state.LockedDestinationScopeField;
            break;
        case Scope::Notes:
            found = FindInField(book, text, state.NotesScopeField, state.SearchRecord, state.SearchPosition);
            if (found) state.SearchField = state.NotesScopeField;
            break;
    }
    if (!found) {
        ResetSearch();
        platform::Tell(tell, {"Text not found (End of File reached). Next search will start from the "
                              "beginning of file.",
                              "INFORMATION", platform::MessageIcon::Information});
        return std::nullopt;
    }
    return SearchHit{state.SearchRecord, state.SearchField};
}

std::optional<SearchHit> SearchFromContentsWith(const platform::MessageSink& tell, const core::CardFile& book,
                                                const std::string& text, Scope scope) {
    ResetSearch();
    CurrentSearch().SearchText = text;
    if (!CheckSearchText(tell, text)) return std::nullopt;
    return SearchBook(tell, book, text, scope);
}

void TakePagesSearchText(const std::string& text) {
    SearchState& state = CurrentSearch();
    // The comparison needs the previous text, so it comes before the assignment. Changed capitals
    // are still stored, but the resume point stays.
    if (!SameIgnoringCase(text, state.SearchText)) ResetSearch();
    state.SearchText = text;
}

int HitControlPosition(int firstIndex, int field) {
    // With firstIndex 4, field 3 of record 4 gives 3, and field 3 of record 5 gives 13.
    return firstIndex == CurrentSearch().SearchRecord ? field : 10 + field;
}

int CharacterOffset(const std::string& text, int position) {
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(position, 0)));
    int units = 0;
    for (std::size_t i = 0; i < end;) {
        // The lead byte alone gives the length, so the text must be valid UTF-8.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        // For "aé" (3 bytes), position 2 falls inside the é and gives 1, position 3 gives 2.
        if (i + length > end) break;
        // A character beyond the basic plane takes two units.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

}  // namespace finding
