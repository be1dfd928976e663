/*
 * Drives the search from both of its starting places, the contents and the detail pages, over a
 * book of three cards. A test first queues its answer for the dialog, then calls the function that
 * opens it, and afterwards reads the hit, the recorded messages and the search state. That state,
 * reached through CurrentSearch(), carries the text and the place of the last hit from one call to
 * the next, so the order of calls within a test matters. FakePages stands in for the detail window
 * and records what the search asks of it.
 */
#include "finding/ui/search_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/book_options.h"
#include "core/card_file.h"
#include "entry_aids/ui/date_edit.h"
#include "entry_aids/ui/field_edit.h"
#include "platform/ui/dialog.h"
#include "tests/support/test_driver.h"

namespace {

using finding::Scope;
using testing_driver::DialogHandle;
using platform::MessageResult;

const char* const NotFound =
    "Text not found (End of File reached). Next search will start from the beginning of file.";

// Detail pages as the search sees them: twenty field controls of the detail window's
// kinds, filled from the book like the real pages, and a scripted write-back.
class FakePages : public finding::SearchablePages {
public:
    // Builds both pages in one array: position 10 * side + field, so 0 to 9 are the left page and
    // 10 to 19 the right one. The later casts in showPagesFrom depend on the four kinds of control
    // chosen here.
    explicit FakePages(const core::CardFile& book) : book_(book) {
        for (int side = 0; side < 2; ++side) {
            for (int field = 0; field < core::CardFieldCount; ++field) {
                QWidget* control = nullptr;
                if (field == core::DateField) {
                    control = new entry_aids::DateEdit(&window);
                } else if (field == core::TypeField || field == core::CategoryField) {
                    auto* box = new QComboBox(&window);
                    box->setEditable(true);
                    control = box;
                } else if (field == core::NotesField) {
                    control = new QPlainTextEdit(&window);
                } else {
                    control = new QLineEdit(&window);
                }
                if (field != core::TypeField && field != core::CategoryField) {
                    entry_aids::FieldEdit::Attach(control, 0, "1");
                }
                // The right page starts 200 pixels further on. Field 9 there sits at x 210, y 280
                // and ends at 390 by 304, inside the 420 by 320 window, so no control is cut off.
                control->setGeometry(10 + 200 * side, 10 + 30 * field, 180, 24);
                controls[static_cast<std::size_t>(10 * side + field)] = control;
            }
        }
        window.resize(420, 320);
        window.show();
        // Qt gives the keyboard focus to a widget only in an active window, so the checks made
        // with HasFocus would fail without this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* pagesWindow() override { return &window; }
    // Counts the refused calls too, so a test can tell "asked and refused" from "not asked".
    bool ConfirmWritePages() override {
        ++writes;
        return writeAnswer;
    }
    // Fills the left page from the record at index and the right page from the one after it. Past
    // the end of the book a page is blank: with three records, index 2 shows the last card on the
    // left and empty fields on the right.
    void showPagesFrom(int index) override {
        firstIndex = index;
        for (int side = 0; side < 2; ++side) {
            const int record = index + side;
            for (int field = 0; field < core::CardFieldCount; ++field) {
                const std::string text = record < book_.Records.Count() ? book_.Records.At(record).Field(field) : "";
                QWidget* control = controls[static_cast<std::size_t>(10 * side + field)];
                // The casts pick the setter by the kind of control. What is left after the first
                // three can only be a QLineEdit, as the constructor makes no fifth kind, which is
                // why the last cast goes unchecked.
                if (auto* date = qobject_cast<entry_aids::DateEdit*>(control)) date->SetStoredDate(text);
                else if (auto* box = qobject_cast<QComboBox*>(control)) box->setEditText(QString::fromStdString(text));
                else if (auto* notes = qobject_cast<QPlainTextEdit*>(control)) notes->setPlainText(QString::fromStdString(text));
                else static_cast<QLineEdit*>(control)->setText(QString::fromStdString(text));
            }
        }
    }
    QWidget* pageFieldControl(int position) override { return controls[static_cast<std::size_t>(position)]; }

    // After a dialog over the pages has closed, the window manager activates them
    // again (the headless platform leaves that to us); what waited for it runs.
    void Reactivate() {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }

    // The selected text of a line or multi-line edit, and where it starts.
    std::pair<QString, int> Selection(int position) const {
        // Both kinds of edit answer a start of -1 when nothing is selected. QLineEdit does so by
        // itself, while a text cursor would give its own position, so that case is told apart with
        // hasSelection().
        QWidget* control = controls[static_cast<std::size_t>(position)];
        if (auto* line = qobject_cast<QLineEdit*>(control)) return {line->selectedText(), line->selectionStart()};
        if (auto* notes = qobject_cast<QPlainTextEdit*>(control)) {
            QTextCursor cursor = notes->textCursor();
            return {cursor.selectedText(), cursor.hasSelection() ? cursor.selectionStart() : -1};
        }
        return {QString(), -1};
    }
    bool HasFocus(int position) const {
        // A control made of several widgets may hold the focus in one of its children, which
        // counts as well.
        return QApplication::focusWidget() == controls[static_cast<std::size_t>(position)] ||
               controls[static_cast<std::size_t>(position)]->isAncestorOf(QApplication::focusWidget());
    }

    // Parent of the twenty controls, which it deletes along with itself; the pointers in the array
    // below own nothing.
    QWidget window;
    std::array<QWidget*, 20> controls{};
    // Stays -1 until showPagesFrom is called, which shows that a refused search never reached the
    // pages.
    int firstIndex = -1;
    int writes = 0;
    bool writeAnswer = true;

private:
    // Only a reference: the book must outlive the pages. In these tests it is a member of the
    // fixture and the pages are locals, so it does.
    const core::CardFile& book_;
};

std::vector<std::string> Card(const std::string& date, const std::string& destination, const std::string& type,
                              const std::string& user, const std::string& notes) {
    // The place in this list is the field index: the date comes first, at 0, and the notes last,
    // at 9. Moving a value moves it to another field and breaks the expected hits.
    return {date, destination, type, "Home", user, "", "", "", "", notes};
}

class SearchDialogTest : public ::testing::Test {
protected:
    // The texts are picked for the searches below. "bank" occurs in the destination of record 0
    // and in the type and notes of record 1, "aaa" holds overlapping matches, and the last notes
    // begin with characters of two and four bytes.
    void SetUp() override {
        Add(Card("95/12/31", "First Bank", "Online", "bob", "aaa"));
        Add(Card("96/01/01", "Shop", "BANKING", "alice", "line\r\nbank"));
        Add(Card("97/02/02", "Club", "Other", "", "\xC3\xA9\xF0\x9F\x94\x91 key key"));
    }

    void Add(std::vector<std::string> fields) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = std::move(fields);
        // Inserting at the current count appends, so record indexes 0, 1 and 2 follow the order of
        // the Add calls, and the tests can name records by number.
        ASSERT_EQ(book.Insert(record, book.Records.Count()), core::InsertResult::Inserted);
    }

    // The next search dialog gets `text` (replacing what it shows), the scope button
    // and OK.
    void Answer(const QString& text, int scopeButton = finding::AllFieldsButton) {
        // The handler runs when the dialog opens, after Answer has returned, so it captures its
        // values by copy.
        driver_.onDialog("SEARCH_DLG", [text, scopeButton](DialogHandle& d) {
            auto* edit = static_cast<QLineEdit*>(d.control(finding::SearchTextEdit));
            edit->clear();
            d.focus(finding::SearchTextEdit);
            // One key event per character, as a keyboard with these letters sends them.
            for (QChar letter : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QApplication::sendEvent(edit, &press);
            }
            // A radio button takes a click on its mark or its text.
            QWidget* radio = d.control(scopeButton);
            // The middle of a radio button wider than its label may lie beyond the text, where a
            // click does nothing; 6 pixels from the left edge is on the mark.
            QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
            d.click(platform::IdOk);
        });
    }

    const finding::SearchState& state() const { return finding::CurrentSearch(); }

    core::CardFile book{false, false, 1};
    testing_driver::TestDriver driver_;
};

TEST_F(SearchDialogTest, OpensWithTheSearchTextAndAllFields) {
    finding::CurrentSearch().SearchText = "bank";
    // A scope other than All Fields is stored on purpose: the dialog takes over the old text but
    // is expected to open on All Fields all the same.
    finding::CurrentSearch().SearchScope = Scope::Notes;
    driver_.onDialog("SEARCH_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "Search");
        EXPECT_EQ(d.text(finding::SearchTextEdit), "bank");
        EXPECT_EQ(static_cast<QLineEdit*>(d.control(finding::SearchTextEdit))->maxLength(), 59);
        EXPECT_TRUE(d.isChecked(finding::AllFieldsButton));
        EXPECT_FALSE(d.isChecked(finding::LockedDestinationButton));
        EXPECT_FALSE(d.isChecked(finding::NotesButton));
        EXPECT_EQ(d.text(finding::AllFieldsButton), "All Fields");
        EXPECT_EQ(d.text(finding::LockedDestinationButton), "Locked Destination");
        EXPECT_EQ(d.text(finding::NotesButton), "Notes");
        d.press(Qt::Key_Escape);
    });
    EXPECT_FALSE(finding::AskForSearch(nullptr).has_value());
    EXPECT_EQ(state().SearchText, "bank");
}

TEST_F(SearchDialogTest, OkGivesTheTextAndTheChosenScope) {
    const std::pair<int, Scope> cases[] = {{finding::AllFieldsButton, Scope::AllFields},
                                           {finding::LockedDestinationButton, Scope::LockedDestination},
                                           {finding::NotesButton, Scope::Notes}};
    for (auto [button, scope] : cases) {
        // The accented letter must come back as the UTF-8 bytes C3 A9, the same form in which the
        // cards store it.
        Answer(QString::fromUtf8("Caf\xC3\xA9"), button);
        std::optional<finding::SearchRequest> request = finding::AskForSearch(nullptr);
        ASSERT_TRUE(request.has_value()) << button;
        EXPECT_EQ(request->text, "Caf\xC3\xA9");
        EXPECT_EQ(request->scope, scope);
    }
}

TEST_F(SearchDialogTest, TheContentsGetTheHitFromTheFirstRecord) {
    // The old place is the last record, yet the hit expected below is in record 0: a search from
    // the contents does not continue, it starts over.
    finding::CurrentSearch().SearchRecord = 2;
    QWidget owner;
    Answer("BANK");
    std::optional<finding::SearchHit> hit = finding::SearchFromContents(&owner, book);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->record, 0);
    EXPECT_EQ(hit->field, core::LockedDestinationField);
    EXPECT_EQ(state().SearchText, "BANK");
    // "First Bank" has the match at offset 6. The contents leave the position on the hit itself,
    // while a selection on the pages moves it one further.
    EXPECT_EQ(state().SearchPosition, 6);
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(SearchDialogTest, TheContentsTellWhenNothingIsFound) {
    QWidget owner;
    struct Case {
        const char* text;
        int button;
        const char* message;
    };
    // "bob" is only a User Name.
    const Case cases[] = {{"bob", finding::NotesButton, NotFound}, {"", finding::AllFieldsButton, "No text specified!"}};
    for (const Case& c : cases) {
        // Without this the second case would still see the message of the first, and the count of
        // one would fail.
        driver_.clearMessages();
        Answer(c.text, c.button);
        EXPECT_FALSE(finding::SearchFromContents(&owner, book).has_value()) << c.text;
        ASSERT_EQ(driver_.messages().size(), 1u) << c.text;
        const platform::BoxRequest& box = driver_.messages()[0];
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, "INFORMATION");
        EXPECT_EQ(box.icon, platform::MessageIcon::Information);
        EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(box.owner, &owner);
        // A search that ends without a hit leaves the state at the start of the book.
        EXPECT_EQ(state().SearchRecord, 0);
        EXPECT_EQ(state().SearchPosition, 0);
    }
    // Cancel changes nothing.
    finding::CurrentSearch().SearchRecord = 1;
    driver_.onDialog("SEARCH_DLG", [](DialogHandle& d) { d.click(platform::IdCancel); });
    EXPECT_FALSE(finding::SearchFromContents(&owner, book).has_value());
    // A failed search would have put 0 here, so the 1 shows that Cancel stopped before any
    // searching.
    EXPECT_EQ(state().SearchRecord, 1);
}

// The notes "aaa" hold "aa" at 0 and at 1. The next search begins one character after the start of
// the last hit, not after its end; otherwise the second match would be missed.
TEST_F(SearchDialogTest, FindNextSelectsEachOverlappingOccurrenceThenGoesOn) {
    FakePages pages(book);
    Answer("aa", finding::NotesButton);
    finding::SearchFromPages(pages, book);
    // The search dialog took the activation from the pages, and the selection waits until they
    // have it back. FindNext opens no dialog, so the calls below need no such step.
    pages.Reactivate();
    EXPECT_EQ(pages.firstIndex, 0);
    EXPECT_TRUE(pages.HasFocus(core::NotesField));
    EXPECT_EQ(pages.Selection(core::NotesField), std::make_pair(QString("aa"), 0));
    EXPECT_EQ(state().SearchPosition, 1);

    finding::FindNext(pages, book);
    EXPECT_EQ(pages.Selection(core::NotesField), std::make_pair(QString("aa"), 1));

    finding::FindNext(pages, book);
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, NotFound);
    EXPECT_EQ(driver_.messages()[0].owner, &pages.window);
    // One write-back for each of the three searches, the one that finds nothing included.
    EXPECT_EQ(pages.writes, 3);
    EXPECT_EQ(state().SearchRecord, 0);
    EXPECT_EQ(state().SearchPosition, 0);
}

TEST_F(SearchDialogTest, AHitOnTheRightPageIsSelectedThere) {
    FakePages pages(book);
    finding::SearchPages(pages, book, "BANK", Scope::Notes);
    // The hit is in record 1, but the pages show pairs: 0 and 1 stand side by side, so the pair
    // starts at 0 and the hit is on the right page.
    EXPECT_EQ(pages.firstIndex, 0);
    // The stored line break "\r\n" is one character in the edit.
    EXPECT_TRUE(pages.HasFocus(10 + core::NotesField));
    // In the stored text "bank" begins at byte 6, after four letters and two line break
    // characters; in the edit it begins at 5.
    EXPECT_EQ(pages.Selection(10 + core::NotesField), std::make_pair(QString("bank"), 5));
}

TEST_F(SearchDialogTest, SelectionsCountCharactersNotBytes) {
    FakePages pages(book);
    // FindNext is passed no text and goes by the stored one, so it is set here for the second
    // search.
    finding::CurrentSearch().SearchText = "KEY";
    finding::SearchPages(pages, book, "KEY", Scope::Notes);
    EXPECT_EQ(pages.firstIndex, 2);
    // "é", the key sign (two UTF-16 units) and a blank come before it.
    EXPECT_EQ(pages.Selection(core::NotesField), std::make_pair(QString("key"), 4));
    finding::FindNext(pages, book);
    // In UTF-16 units the second match is at 4 + 3 + 1 = 8. Counted in bytes the two matches would
    // be at 7 and 11.
    EXPECT_EQ(pages.Selection(core::NotesField), std::make_pair(QString("key"), 8));
}

TEST_F(SearchDialogTest, DropDownBoxesAndDatesGetTheFocusOnly) {
    core::CurrentOptions().DateFormat = 1;  // MM/DD/YY
    FakePages pages(book);
    finding::SearchPages(pages, book, "banking", Scope::AllFields);
    EXPECT_TRUE(pages.HasFocus(10 + core::TypeField));

    // Without the reset the search would go on after the hit in record 1 and pass over the date of
    // record 0.
    finding::ResetSearch();
    finding::SearchPages(pages, book, "95/12", Scope::AllFields);
    EXPECT_EQ(pages.firstIndex, 0);
    EXPECT_TRUE(pages.HasFocus(core::DateField));
    // The search reads the stored date, 95/12/31. In the chosen format it is shown as 12/31/95,
    // where "95/12" does not occur, so there is no text to select.
    EXPECT_EQ(pages.Selection(core::DateField).first, QString());
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(SearchDialogTest, TheDialogOfThePagesContinuesOnlyWithTheSameText) {
    FakePages pages(book);
    Answer("bank");
    finding::SearchFromPages(pages, book);
    EXPECT_EQ(state().SearchRecord, 0);
    EXPECT_EQ(state().SearchField, core::LockedDestinationField);

    // Other capitals continue after the hit; a new text starts at the first record.
    Answer("BANK");
    finding::SearchFromPages(pages, book);
    EXPECT_EQ(state().SearchRecord, 1);
    EXPECT_EQ(state().SearchField, core::TypeField);
    // Searching on from the last hit could not find this, because that hit is the very start of
    // "BANKING" and the search would resume behind it. Only a restart arrives at the same field
    // again.
    Answer("bankin");
    finding::SearchFromPages(pages, book);
    EXPECT_EQ(state().SearchRecord, 1);
    EXPECT_EQ(state().SearchField, core::TypeField);
    // A shorter text is a new text too, even though the old one begins with it: the hit is back in
    // record 0.
    Answer("b");
    finding::SearchFromPages(pages, book);
    EXPECT_EQ(state().SearchRecord, 0);
    EXPECT_EQ(state().SearchField, core::LockedDestinationField);
    EXPECT_EQ(state().SearchText, "b");
}

TEST_F(SearchDialogTest, NothingIsSearchedWithoutTextOrWhenTheWriteBackIsRefused) {
    FakePages pages(book);
    finding::FindNext(pages, book);
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, "No text specified!");
    // The missing text is reported before the pages are asked to write, so the count stays at 0.
    EXPECT_EQ(pages.writes, 0);

    driver_.clearMessages();
    finding::CurrentSearch().SearchText = "bank";
    finding::CurrentSearch().SearchRecord = 1;
    pages.writeAnswer = false;
    finding::FindNext(pages, book);
    EXPECT_EQ(pages.writes, 1);
    // The refusal comes before any page is shown or the place is changed, and it adds no message
    // of its own.
    EXPECT_EQ(pages.firstIndex, -1);
    EXPECT_EQ(state().SearchRecord, 1);
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(SearchDialogTest, APendingHitIsSelectedFromTheFirstCharacter) {
    QWidget owner;
    Answer("a", finding::NotesButton);
    std::optional<finding::SearchHit> hit = finding::SearchFromContents(&owner, book);
    ASSERT_TRUE(hit.has_value());

    // The detail pages open on the hit's record and select it once they are shown.
    FakePages pages(book);
    // The pages have to show the record first, since SelectPendingHit works on the controls as
    // they are filled.
    pages.showPagesFrom(hit->record);
    finding::SelectPendingHit(pages, pages.firstIndex, hit->field, state().SearchText);
    EXPECT_TRUE(pages.HasFocus(core::NotesField));
    EXPECT_EQ(pages.Selection(core::NotesField), std::make_pair(QString("a"), 0));
    // The selection moves the position from the hit at 0 to 1. FindNext starts there; left at 0 it
    // would select the same "a" again.
    EXPECT_EQ(state().SearchPosition, 1);

    finding::FindNext(pages, book);
    EXPECT_EQ(pages.Selection(core::NotesField), std::make_pair(QString("a"), 1));
}

}  // namespace
