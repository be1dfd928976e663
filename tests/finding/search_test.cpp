/*
 * Checks the text search over a card book on two levels. FindText and its relatives take a record,
 * field and position as the start and overwrite them with the hit. SearchBook and
 * SearchFromContentsWith keep that place in the shared state behind CurrentSearch, and report a
 * miss or an empty text through a message. That state outlives a single call, so each test that
 * uses it first resets it or sets the members it depends on. The last tests turn a hit into a
 * place on the shown pages and a byte position into a character offset.
 */
#include "finding/search.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "platform/message_box.h"

namespace {

using finding::Scope;

// A book in the order the records are given.
class Book {
public:
    Book() : book(false, false, 1) {}
    // Inserting at Count() appends, so the index of a record in the tests is the order in which it
    // was added.
    void Add(std::vector<std::string> fields) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = std::move(fields);
        ASSERT_EQ(book.Insert(record, book.Records.Count()), core::InsertResult::Inserted);
    }
    core::CardFile book;
};

// Builds all ten fields, with the user at index 4 and the notes at index 9. Indexes 2 and 3 hold
// the same texts in every card, so a search for anything else can hit only the four given values.
std::vector<std::string> Card(const std::string& date, const std::string& destination, const std::string& user,
                              const std::string& notes) {
    return {date, destination, "Online", "Home", user, "", "", "", "", notes};
}

// The book most cases search.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        books.Add(Card("95/12/31", "First Bank", "bob", "bank notes"));
        books.Add(Card("96/01/01", "Shop", "BANKER", "aaa"));
        // The accented letters take two bytes each and the symbol before "key" takes four. That
        // puts "key" at byte 2 + 3 + 1 + 4 + 1 = 11 of the notes.
        books.Add(Card("97/02/02", "\xC3\x89lan", "", "\xC3\xA9lan \xF0\x9F\x94\x91 key"));
    }

    Book books;
    std::vector<platform::Message> messages;
    // Stores the whole message, as the tests also check its caption, icon and buttons.
    platform::ScopedMessagePresenter presenter_{[this](const platform::Message& message) {
        messages.push_back(message);
        return platform::MessageResult::Ok;
    }};
};

TEST_F(SearchTest, FindTextGoesForwardFieldByFieldFromTheStartingPoint) {
    // The record, field and position are the start, and the hit values are what these must hold
    // afterwards. After a miss they show what was left alone: only the field may have moved, into
    // the searched range.
    struct Case {
        const char* what;
        std::string text;
        int from, to;
        int record, field, position;
        bool found;
        int hitRecord, hitField, hitPosition;
    };
    // In the overlap case the field moves from 0 to 9 but the position stays 1, so "aaa" yields
    // its second "aa" at 1. Starting one past a hit is thus how a caller continues, and starting
    // at 2 leaves too little text.
    const Case cases[] = {
        {"capitals match small letters", "bank", 0, 32767, 0, 0, 0, true, 0, 1, 6},
        {"small letters match capitals", "BANK", 0, 32767, 0, 0, 0, true, 0, 1, 6},
        {"one past a hit goes on to the next field", "bank", 0, 32767, 0, 1, 7, true, 0, 9, 0},
        {"later fields are searched from their start", "bank", 0, 32767, 0, 9, 1, true, 1, 4, 0},
        {"overlapping occurrences are all found", "aa", 9, 9, 1, 0, 1, true, 1, 9, 1},
        {"the end of a field moves to the next record", "aa", 9, 9, 1, 9, 2, false, 1, 9, 2},
        {"a position past the field's end finds nothing there", "shop", 0, 32767, 1, 1, 5, false, 1, 1, 5},
        {"a field outside the range starts at the range", "bank", 9, 9, 0, 1, 0, true, 0, 9, 0},
        {"the search does not wrap around", "first", 0, 32767, 1, 0, 0, false, 1, 0, 0},
        {"only the range is searched; the field is moved into it", "bob", 9, 9, 0, 0, 0, false, 0, 9, 0},
        {"a small accented letter does not match its capital", "\xC3\xA9lan", 1, 1, 0, 0, 0, false, 0, 1, 0},
        {"accented letters match themselves", "\xC3\xA9lan", 0, 32767, 0, 0, 0, true, 2, 9, 0},
        {"positions count bytes of the stored text", "KEY", 9, 9, 2, 9, 0, true, 2, 9, 11},
        {"the stored date is searched", "95/12", 0, 32767, 0, 0, 0, true, 0, 0, 0},
        {"a record past the end finds nothing", "bank", 0, 32767, 3, 0, 0, false, 3, 0, 0},
        {"an empty text finds nothing", "", 0, 32767, 0, 0, 0, false, 0, 0, 0},
        {"a negative range end finds nothing", "bank", 0, -1, 0, 0, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int record = c.record, field = c.field, position = c.position;
        EXPECT_EQ(finding::FindText(books.book, c.text, c.from, c.to, record, field, position), c.found) << c.what;
        EXPECT_EQ(record, c.hitRecord) << c.what;
        EXPECT_EQ(field, c.hitField) << c.what;
        EXPECT_EQ(position, c.hitPosition) << c.what;
    }
}

TEST_F(SearchTest, FindInFieldAndFindAllSearchTheirFields) {
    int record = 0, position = 0;
    EXPECT_TRUE(finding::FindInField(books.book, "BANK", core::NotesField, record, position));
    EXPECT_EQ(record, 0);
    EXPECT_EQ(position, 0);
    // The variables are both start and result, so they are set back before a new search.
    record = 0, position = 0;
    // The text "BANKER" stands only in the user name of record 1, so a search limited to the notes
    // must miss it.
    EXPECT_FALSE(finding::FindInField(books.book, "banker", core::NotesField, record, position));

    int field = 0;
    record = 1, position = 0;
    EXPECT_TRUE(finding::FindAll(books.book, "banker", record, field, position));
    EXPECT_EQ(record, 1);
    EXPECT_EQ(field, core::UserNameField);
}

TEST(FindTextEdges, AnEmptyBookFindsNothing) {
    Book books;
    int record = 0, field = 0, position = 0;
    // Index 0 is already past the end of an empty book, so the start is refused and not read.
    EXPECT_FALSE(finding::FindAll(books.book, "a", record, field, position));
}

TEST(FindTextEdges, AShortFirstRecordDoesNotHideTheFieldsOfTheOthers) {
    Book books;
    // This record ends at index 1. If the searched range were taken from it, the notes at index 9
    // of the second record would be left out.
    books.Add({"95/12/31", "Short"});
    books.Add(Card("96/01/01", "Long", "", "in the notes"));
    int record = 0, field = 0, position = 0;
    EXPECT_TRUE(finding::FindAll(books.book, "notes", record, field, position));
    EXPECT_EQ(record, 1);
    EXPECT_EQ(field, core::NotesField);
}

TEST(FindTextEdges, RecordsTakenOutOfTheBookAreNotSearched) {
    Book books;
    books.Add(Card("95/12/31", "Bank", "", ""));
    books.Add(Card("96/01/01", "Shop", "", ""));
    // A filter hides a record by taking it out of the collection.
    std::unique_ptr<core::CardRecord> hidden = books.book.Records.Remove(0);
    int record = 0, field = 0, position = 0;
    EXPECT_FALSE(finding::FindAll(books.book, "bank", record, field, position));
}

TEST(FindIgnoringCase, FoldsOnlyTheLettersAToZ) {
    EXPECT_EQ(finding::FindIgnoringCase("xBaNk", "bAnK"), 1);
    // The brackets and braces differ by 32, just as capital and small letters do, so folding
    // without a check for letters would match them. The second bytes of the accented letters in
    // the next case differ by 32 as well.
    EXPECT_EQ(finding::FindIgnoringCase("[bank]", "{BANK}"), -1);
    EXPECT_EQ(finding::FindIgnoringCase("\xC3\x89", "\xC3\xA9"), -1);
    EXPECT_EQ(finding::FindIgnoringCase("", "a"), -1);
    // An empty text counts as not found, unlike std::string::find, which would return 0.
    EXPECT_EQ(finding::FindIgnoringCase("a", ""), -1);
    EXPECT_EQ(finding::FindIgnoringCase("abc", "abcd"), -1);
}

TEST_F(SearchTest, EachScopeLeavesItsHitInTheState) {
    struct Case {
        Scope scope;
        const char* text;
        int record, field, position;
    };
    const Case cases[] = {
        {Scope::AllFields, "banker", 1, core::UserNameField, 0},
        {Scope::LockedDestination, "bank", 0, core::LockedDestinationField, 6},
        {Scope::Notes, "bank", 0, core::NotesField, 0},
    };
    for (const Case& c : cases) {
        // Without the reset each case would start from the hit of the case before it.
        finding::ResetSearch();
        ASSERT_TRUE(finding::SearchBook(nullptr, books.book, c.text, c.scope).has_value()) << c.text;
        const finding::SearchState& state = finding::CurrentSearch();
        EXPECT_EQ(state.SearchScope, c.scope);
        EXPECT_EQ(state.SearchRecord, c.record) << c.text;
        EXPECT_EQ(state.SearchField, c.field) << c.text;
        EXPECT_EQ(state.SearchPosition, c.position) << c.text;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SearchTest, TheEndOfTheBookIsReportedAndTheNextSearchStartsAtTheBeginning) {
    finding::SearchState& state = finding::CurrentSearch();
    state.SearchRecord = 1;
    state.SearchField = 4;
    state.SearchPosition = 1;
    // Text that occurs only in the User Name is not found in the Notes.
    EXPECT_FALSE(finding::SearchBook(nullptr, books.book, "bob", Scope::Notes).has_value());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Text not found (End of File reached). Next search will start from the beginning of file.");
    EXPECT_EQ(messages[0].caption, "INFORMATION");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::Ok);
    // The scope is kept even though the search failed, while the place goes back to the beginning.
    EXPECT_EQ(state.SearchScope, Scope::Notes);
    EXPECT_EQ(state.SearchRecord, 0);
    EXPECT_EQ(state.SearchField, 0);
    EXPECT_EQ(state.SearchPosition, 0);

    // A start beyond the end of a smaller book reports at once.
    state.SearchRecord = 7;
    // The book has three records, so nothing is searched from 7. The text "bank" does occur in
    // record 0, but the search reports the end and does not wrap around to it.
    EXPECT_FALSE(finding::SearchBook(nullptr, books.book, "bank", Scope::AllFields).has_value());
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(state.SearchRecord, 0);
}

TEST_F(SearchTest, TheContentsAlwaysSearchFromTheFirstRecord) {
    finding::SearchState& state = finding::CurrentSearch();
    state.SearchText = "bank";
    state.SearchRecord = 1;
    state.SearchField = 4;
    state.SearchPosition = 1;
    // Going on from the stored place would find nothing: "BANKER" is entered at position 1, and no
    // later field contains "bank". The hit in record 0 therefore shows that the stored place was
    // ignored.
    std::optional<finding::SearchHit> hit = finding::SearchFromContentsWith(nullptr, books.book, "bank", Scope::AllFields);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->record, 0);
    EXPECT_EQ(hit->field, core::LockedDestinationField);
    EXPECT_EQ(state.SearchPosition, 6);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SearchTest, AnEmptyTextIsReportedAndNotSearched) {
    finding::SearchState& state = finding::CurrentSearch();
    state.SearchText = "bank";
    state.SearchRecord = 1;
    state.SearchScope = Scope::Notes;
    EXPECT_FALSE(finding::SearchFromContentsWith(nullptr, books.book, "", Scope::AllFields).has_value());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No text specified!");
    EXPECT_EQ(messages[0].caption, "INFORMATION");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    // The empty text replaces the stored one and the record returns to 0, but the scope passed in
    // is not taken over: Notes remains.
    EXPECT_EQ(state.SearchText, "");
    EXPECT_EQ(state.SearchRecord, 0);
    EXPECT_EQ(state.SearchScope, Scope::Notes);
}

TEST_F(SearchTest, ThePagesContinueWithTheSameTextInOtherCapitals) {
    finding::SearchState& state = finding::CurrentSearch();
    state.SearchText = "bank";
    state.SearchRecord = 1;
    state.SearchPosition = 3;

    // The same text in other capitals takes over the new spelling and keeps the place, so the
    // search can go on.
    finding::TakePagesSearchText("BaNk");
    EXPECT_EQ(state.SearchText, "BaNk");
    EXPECT_EQ(state.SearchRecord, 1);
    EXPECT_EQ(state.SearchPosition, 3);

    // The texts are compared whole. Although "banker" begins with "bank", it is a new search and
    // starts over.
    finding::TakePagesSearchText("banker");
    EXPECT_EQ(state.SearchText, "banker");
    EXPECT_EQ(state.SearchRecord, 0);
    EXPECT_EQ(state.SearchPosition, 0);
}

TEST(SearchPlaces, TheHitIsOnTheLeftPageOnlyWhenItIsTheFirstIndex) {
    finding::CurrentSearch().SearchRecord = 5;
    // Both calls answer 4 for a hit in record 5, which makes it the second record shown.
    EXPECT_EQ(finding::FirstIndexShowing(5), 4);
    EXPECT_EQ(finding::FirstIndexShowing(4), 4);
    // With 4 as the first index, record 5 is on the right page and its notes come at 10 + 9 = 19.
    // With 5 as the first index it is on the left page, and the field index 9 is used unchanged.
    EXPECT_EQ(finding::HitControlPosition(4, core::NotesField), 19);
    EXPECT_EQ(finding::HitControlPosition(5, core::NotesField), 9);
}

TEST(SearchPlaces, CharacterOffsetsCountUtf16UnitsOfWholeCharacters) {
    // The characters take 1, 2, 4 and 1 bytes, eight in all, but 1, 1, 2 and 1 UTF-16 units, five
    // in all. Byte 7 therefore gives 1 + 1 + 2 = 4.
    const std::string text = "a\xC3\xA9\xF0\x9F\x94\x91z";  // a, é, a key beyond the basic plane, z
    EXPECT_EQ(finding::CharacterOffset(text, 0), 0);
    EXPECT_EQ(finding::CharacterOffset(text, 1), 1);
    EXPECT_EQ(finding::CharacterOffset(text, 3), 2);
    EXPECT_EQ(finding::CharacterOffset(text, 7), 4);
    EXPECT_EQ(finding::CharacterOffset(text, 8), 5);
    // Inside a character: that character is not reached yet.
    EXPECT_EQ(finding::CharacterOffset(text, 2), 1);
    // Byte 5 lies inside the four-byte character that starts at byte 3, so only the two units
    // before it count. A position past the end gives the full length, 5.
    EXPECT_EQ(finding::CharacterOffset(text, 5), 2);
    EXPECT_EQ(finding::CharacterOffset(text, 99), 5);
}

}  // namespace
