/*
 * Drives the detail pages, which show two neighbouring records side by side, and checks both what
 * they show and what they write back to the book. A test fills the fixture's book and calls Run,
 * which opens the modal pages, hands them to the test's lambda and returns once they are closed.
 * Handlers for further dialogs and answers to messages have to be registered before the action
 * that brings them up. The pick lists and the hidden records belong to the program and not to the
 * book, so they outlast a single call of the pages.
 */
#include "book_ui/detail_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "appearance/color_scheme.h"
#include "appearance/ui/qt_color.h"
#include "book_ui/field_combo_box.h"
#include "book_ui/program_services.h"
#include "core/book_options.h"
#include "core/card_file.h"
#include "core/card_record.h"
#include "entry_aids/pick_list.h"
#include "entry_aids/stored_date.h"
#include "entry_aids/ui/date_edit.h"
#include "entry_aids/ui/field_edit.h"
#include "finding/filters.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_reference.h"
#include "tests/core/book_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;
using platform::MessageResult;
using testing_driver::DialogHandle;

constexpr const char* RefusedQuestion =
    "The Locked Destination field cannot be empty!\rDo you want to continue anyway?";
constexpr const char* DeleteQuestion = "Are you sure that you want to Delete the item?";

// Field controls are numbered 204 + 2 * field for the left page and one more for the right: Notes,
// field 9, is 222 on the left and 223 on the right. The tests rely on this throughout.
class DetailWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override {
        // The initial options show dates as MM/DD/YY.
        static_cast<void>(entry_aids::LoadPickLists());  // no list files here: "Unknown" only
        // Each test starts with an empty book and freshly loaded pick lists, so a type learnt in
        // one test cannot appear in the exact lists another one expects.
        book = NewBook();
    }

    // Sorted by Locked Destination, as after choosing it in the Sort dialog.
    static std::unique_ptr<core::CardFile> NewBook() {
        auto made = std::make_unique<core::CardFile>(true, false, 1);
        made->SetKeyRange(1, 1);
        // Records may share a Locked Destination in this book: the test of the full book inserts
        // thousands with the same one and expects each to go in.
        made->SetSerialTieBreak(true);
        return made;
    }

    // Records named after the given Locked Destinations, each with a full set of fields.
    void AddRecords(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto record = std::make_unique<core::CardRecord>();
            // The user name repeats the record's first name, so a record can still be recognised
            // after its Locked Destination was edited and it moved.
            const std::string user = std::string("user ") + name;
            record->Fields = {"95/12/31", name, "Online", "Bank", user, "pw", "", "", "", "note"};
            ASSERT_EQ(book->Insert(record), core::InsertResult::Inserted);
        }
        // The lists learn the records' types and categories only here. Without this call the boxes
        // would offer no "Online" and no "Bank".
        entry_aids::MergePickListsFromBook(*book);
    }

    // The names come in book order and are not sorted here, so comparing them also checks where
    // each record was put.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < book->Records.Count(); ++i) names.push_back(book->Records.At(i).Field(1));
        return names;
    }

    // Runs the pages at `index`; `actions` runs on them once they are shown. Pages the
    // actions leave open are closed without a write, so that a failing test ends.
    int Run(int index, const std::function<void(DetailWindow&, DialogHandle&)>& actions) {
        // The handler is queued first, because RunDetailPages blocks until the pages close. That
        // also keeps the references it captures valid while it runs.
        driver.onDialog("DETAIL_DLG", [&](DialogHandle& handle) {
            auto* pages = qobject_cast<DetailWindow*>(handle.dialog());
            ASSERT_NE(pages, nullptr);
            actions(*pages, handle);
            if (handle.dialog()->isVisible()) handle.dialog()->done(0);
        });
        // The result is 1 after an OK and 0 when the handler above had to close the pages. `index`
        // may lie past the last record, which opens blank pages.
        return RunDetailPages(&frame, *book, index);
    }

    static QString Text(DialogHandle& handle, int id) { return handle.text(id); }
    // The text is replaced as a whole from the program's side, not typed key by key, but a line
    // edit still cuts it to its maximum length. A control of another kind is left alone.
    static void SetText(DialogHandle& handle, int id, const QString& text) {
        QWidget* control = handle.control(id);
        if (auto* box = qobject_cast<QComboBox*>(control)) box->setEditText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(control)) line->setText(text);
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(control)) notes->setPlainText(text);
    }
    // The control that has (or, in an inactive window, will get) the focus.
    int FocusId() const {
        QWidget* pages = DetailWindow::Open();
        // In an editable combo box the inner line edit has the focus and carries no id of its own,
        // so the search climbs to the first parent with one. 0 means that no pages are open or
        // nothing in them has the focus.
        for (QWidget* w = pages != nullptr ? pages->focusWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
            if (int id = platform::ControlId(w)) return id;
        }
        return 0;
    }

    // The next Print goes through the Print Options and the target choice into a text
    // file at `report`.
    void ExpectReportToFile(const std::string& report) {
        // This only registers the three handlers, in the order the dialogs appear. The caller
        // presses Print afterwards.
        driver.onDialog("PRINT_OPT", [](DialogHandle& options) { options.click(platform::IdOk); });
        driver.onDialog("PRT_TARGET", [](DialogHandle& target) {
            target.click(102);
            target.click(platform::IdOk);
        });
        driver.onDialog("FILE_SAVE", [report](DialogHandle& save) {
            auto* files = qobject_cast<QFileDialog*>(save.dialog());
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(report));
            QMetaObject::invokeMethod(files, "accept");
        });
    }

    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    QWidget frame;
    std::unique_ptr<core::CardFile> book;
};

TEST_F(DetailWindowTest, OpensOnThePairOfTheChosenRecord) {
    AddRecords({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
    struct Case {
        int index;
        const char* left;
        const char* right;
        const char* leftLabel;
        const char* rightLabel;
        int focus;
        bool pgUp, pgDn;
    };
    // With five records the indexes are 0 to 4, so 5 is the blank place after Echo. It shares the
    // pair 4 and 5 with Echo and opens on the right. Pg&Up is off on the first pair, Pg&Dn on a
    // pair with a blank page.
    const Case cases[] = {
        {5, "Echo", "", "   5", "   6", 205, true, false},  // odd: the chosen record is on the right
        {3, "Charlie", "Delta", "   3", "   4", 205, true, true},
        {0, "Alpha", "Bravo", "   1", "   2", 204, false, true},
        {4, "Echo", "", "   5", "   6", 204, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Run(c.index, [&](DetailWindow& pages, DialogHandle& handle) {
            // The pair starts at the even index at or below the chosen one: 5 gives 4, and 3 gives
            // 2. The labels count from 1, so that pair reads 5 and 6.
            EXPECT_EQ(pages.firstIndex(), c.index - c.index % 2);
            EXPECT_EQ(Text(handle, 206), c.left);
            EXPECT_EQ(Text(handle, 207), c.right);
            EXPECT_EQ(Text(handle, 270), c.leftLabel);
            EXPECT_EQ(Text(handle, 271), c.rightLabel);
            EXPECT_EQ(FocusId(), c.focus);
            EXPECT_EQ(handle.isEnabled(136), c.pgUp);
            EXPECT_EQ(handle.isEnabled(135), c.pgDn);
            EXPECT_TRUE(handle.isEnabled(122));
            EXPECT_TRUE(handle.isEnabled(123));
        });
    }
}

TEST_F(DetailWindowTest, BuildsTheFieldsWithFormatsListsHelpAndColours) {
    AddRecords({"Alpha"});
    book->Records.At(0).Fields[2].clear();  // no Type: the filled box must not show its first item
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        // The book stores 95/12/31 as YY/MM/DD; the page shows the same day as MM/DD/YY.
        EXPECT_EQ(Text(handle, 204), "12/31/95");
        EXPECT_TRUE(qobject_cast<entry_aids::DateEdit*>(handle.control(205)) != nullptr);
        auto* type = qobject_cast<FieldComboBox*>(handle.control(208));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->currentText(), "");
        EXPECT_EQ(qobject_cast<QComboBox*>(handle.control(210))->currentText(), "Bank");
        QStringList items;
        for (int i = 0; i < type->count(); ++i) items << type->itemText(i);
        // "Online" came from the record when the lists were merged, before its Type was cleared;
        // "Unknown" is there without any list file.
        EXPECT_EQ(items, (QStringList{"Online", "Unknown"}));
        EXPECT_EQ(qobject_cast<QComboBox*>(handle.control(209))->count(), 2);

        // Text limits: 8 for the Date, 78 for one-line fields and boxes, 4095 for Notes.
        EXPECT_EQ(qobject_cast<QLineEdit*>(handle.control(206))->maxLength(), 78);
        EXPECT_EQ(type->lineEdit()->maxLength(), 78);
        EXPECT_EQ(qobject_cast<QLineEdit*>(handle.control(205))->maxLength(), 8);
        auto* notes = qobject_cast<QPlainTextEdit*>(handle.control(223));
        ASSERT_NE(notes, nullptr);
        // The limit on Notes has to be enforced on text set as a whole too: of 5000 characters
        // 4095 remain.
        notes->setPlainText(QString(5000, 'n'));
        EXPECT_EQ(notes->toPlainText().size(), 4095);

        // Right-page controls and a few buttons explain themselves with another's help.
        const std::pair<int, const char*> help[] = {{204, "204"}, {205, "204"}, {209, "208"}, {223, "222"},
                                                    {143, "142"}, {138, "112"}, {150, "118"}, {118, "118"},
                                                    {247, "231"}, {144, "144"}};
        for (const auto& [id, reference] : help) {
            EXPECT_EQ(platform::HelpReferenceOf(handle.control(id)), reference) << id;
        }

        const auto& scheme = appearance::CurrentColorScheme();
        // Expected colours are read from the current scheme by slot, so the test holds for
        // whatever scheme is in force.
        auto pair = [&](appearance::ColorSlot text, appearance::ColorSlot background) {
            return appearance::ColorPair{appearance::SlotColor(scheme, text),
                                         appearance::SlotColor(scheme, background)};
        };
        // The Date and the Locked Destination share the title colours, on either page; Password 1
        // stands for the other fields.
        EXPECT_EQ(entry_aids::FieldEdit::Of(handle.control(207))->colorPair(),
                  pair(appearance::DwTitleFieldText, appearance::DwTitleFieldBackground));
        EXPECT_EQ(entry_aids::FieldEdit::Of(handle.control(204))->colorPair(),
                  pair(appearance::DwTitleFieldText, appearance::DwTitleFieldBackground));
        EXPECT_EQ(entry_aids::FieldEdit::Of(handle.control(215))->colorPair(),
                  pair(appearance::DwOtherFieldsText, appearance::DwOtherFieldsBackground));
        EXPECT_EQ(pages.shadeColor(qobject_cast<platform::ShadeControl*>(handle.control(128))),
                  appearance::ToQColor(appearance::SlotColor(scheme, appearance::DwPages)));
        auto* label = qobject_cast<QLabel*>(handle.control(270));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  appearance::ToQColor(appearance::SlotColor(scheme, appearance::DwLabelsText)));
        EXPECT_NE(handle.control(803), nullptr);  // the spine
    });
}

// The drop-downs list their items as the platform's sorted boxes did, letter case
// ignored, also a value learnt on the page; the pick list keeps its own byte order.
TEST_F(DetailWindowTest, DropDownsListTheirItemsWithLetterCaseIgnored) {
    AddRecords({"Alpha"});
    // Both values are learnt before the pages open, because the boxes are filled from the lists at
    // that time.
    for (const char* type : {"bank", "Card"}) entry_aids::LearnPickListValue(1, type);
    const auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        return texts;
    };
    Run(0, [&](DetailWindow&, DialogHandle& handle) {
        auto* type = qobject_cast<QComboBox*>(handle.control(208));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(items(type), (QStringList{"bank", "Card", "Online", "Unknown"}));
        SetText(handle, 208, "Bz");
        // Going to the first pair writes the pages back, and that is when the typed value is
        // learnt and sorted into the box.
        handle.click(122);
        EXPECT_EQ(items(type), (QStringList{"bank", "Bz", "Card", "Online", "Unknown"}));
    });
    // The list itself compares bytes, where capitals come before small letters, so "bank" is last
    // here although it is first in the box.
    const auto& stored = entry_aids::PickListNumber(1).allItems;
    EXPECT_EQ(std::vector<std::string>(stored.begin(), stored.end()),
              (std::vector<std::string>{"Bz", "Card", "Online", "Unknown", "bank"}));
}

TEST_F(DetailWindowTest, TurningAPageWritesBothPagesBackAtTheirSortedPlaces) {
    AddRecords({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
    // The name is changed in place without a new sort. It still belongs between Alpha and Charlie,
    // so the order stays valid.
    book->Records.At(1).Fields[1] = "Bravo" + std::string(90, 'x');  // longer than the field takes
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        EXPECT_EQ(Text(handle, 207).size(), 95);  // shown whole
        // Only the first letter changes, but setting the text applies the limit: 95 characters
        // become 78, the 5 of "bravo" and 73 of the x's. Text that is merely shown is not cut.
        SetText(handle, 207, Text(handle, 207).replace(0, 1, "b"));
        SetText(handle, 206, "Zulu");
        SetText(handle, 208, "Card");
        handle.click(135);
        // Counted from the same index in the new order: Bravo, Charlie, Delta, Echo, Zulu.
        EXPECT_EQ(pages.firstIndex(), 2);
        EXPECT_EQ(Text(handle, 206), "Delta");
        EXPECT_EQ(Text(handle, 207), "Echo");
        EXPECT_EQ(FocusId(), 204);
        // A learnt type joins the list and the box it was typed in, not the other page's.
        EXPECT_TRUE(entry_aids::PickListNumber(1).allItems.count("Card"));
        EXPECT_TRUE(entry_aids::PickListNumber(1).selectedItems.count("Card"));
        // "Card" sorts before "Online" and "Unknown", hence index 0.
        EXPECT_EQ(qobject_cast<QComboBox*>(handle.control(208))->findText("Card"), 0);  // sorted in
        EXPECT_EQ(qobject_cast<QComboBox*>(handle.control(209))->findText("Card"), -1);
        // The left page now shows Delta, so the box is back to Delta's own type although "Card"
        // was typed into it a moment ago.
        EXPECT_EQ(qobject_cast<QComboBox*>(handle.control(208))->currentText(), "Online");
    });
    ASSERT_EQ(book->Records.Count(), 5);
    EXPECT_EQ(book->Records.At(4).Field(1), "Zulu");
    EXPECT_EQ(book->Records.At(4).Field(2), "Card");
    // The user name shows that Alpha's record itself moved to the end with its new name, and its
    // untouched fields came along.
    EXPECT_EQ(book->Records.At(4).Field(4), "user Alpha");
    EXPECT_EQ(book->Records.At(4).Field(0), "95/12/31");
    // The small "b" still sorts before "Charlie", so the book's order ignores letter case; by
    // bytes this record would come after "Zulu".
    EXPECT_EQ(book->Records.At(0).Field(1), "bravo" + std::string(73, 'x'));  // edited: cut to 78 characters
}

// Looking through a book changes none of its records, whatever the file holds: each
// layout an older copy wrote, texts longer than their fields, damaged Dates, both
// kinds of line break, Windows-1252 bytes, records the pages would refuse.
TEST_F(DetailWindowTest, LookingThroughABookChangesNoneOfItsRecords) {
    using booktest::Card;
    using booktest::FileBuilder;
    // 100 characters are more than the 78 a one-line field takes, so writing back what the field
    // holds could shorten the record.
    const std::string longText(100, 'L');
    // Nine records, each with something a careless write would alter. The last two have fewer and
    // more than the usual ten fields. The literal after "nbsp" is split because the "a" of "and"
    // would otherwise be read as a further hex digit.
    const std::vector<std::vector<std::string>> odd = {
        Card("90/01/02EXTRA-LONG-DATE", {"Damaged date"}),
        Card("9/1/2", {"Short date", "", "", "", "", "", "", "", "crlf\r\nnote\r\n"}),
        Card("", {"No date", "Online"}),
        Card("95/12/31", {longText, longText, longText, longText, longText, "", "", longText, "bare\nlf\nnote"}),
        Card("95/12/31", {"Caf\xE9", "Typ\x80", "Cat\xA0", "", "", "", "", "", "nbsp\xA0" "and\rlone cr"}),
        Card("96/01/01", {"", "", "", "no destination"}),
        Card("96/01/02", {"Long note", "", "", "", "", "", "", "", std::string(5000, 'n')}),
        {"96/01/03", "Three fields", "only"},
        {"96/01/04", "Twelve fields", "", "", "", "", "", "", "", "", "tenth", "eleventh"},
    };
    struct Layout {
        const char* name;
        booktest::Bytes bytes;
    };
    // The same records are put behind four different file beginnings, the last of them with
    // neither a password block nor a signature.
    const Layout layouts[] = {
        {"current", FileBuilder().verifierBlock(false, std::nullopt).signature("Kivrolen", 1, 4).records(odd).bytes},
        {"masked password", FileBuilder().maskedPasswordBlock(false, "").signature("Kivrolen", 2, 2).records(odd).bytes},
        {"no password block", FileBuilder().signature("Kivrolen", 0, 0).records(odd).bytes},
        {"plain", FileBuilder().records(odd).bytes},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        core::RegisterCoreStoredTypes();
        const std::string path = dir.file("DATA.dat");
        testing_support::WriteFileBytes(path, layout.bytes);
        book = NewBook();
        book->FileName = path;
        EXPECT_TRUE(testing_support::Loaded(book->Load()));
        ASSERT_EQ(book->Status, core::CardFile::StatusIdle);
        // The yardstick is what Load made of the file, not `odd`, so any difference later comes
        // from the pages or from saving.
        const auto loaded = booktest::FieldsOf(book->Records);
        ASSERT_EQ(loaded.size(), odd.size());

        // The indexes run from 0 to 8, so paging forward stops at the pair starting with 8. Each
        // page turn is a write, as are L&ast, the return to the first pair and OK, so each record
        // passes through the pages more than once.
        const int result = Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
            while (handle.isEnabled(135)) handle.click(135);
            EXPECT_EQ(pages.firstIndex(), 8);
            while (handle.isEnabled(136)) handle.click(136);
            handle.click(123);
            handle.click(122);
            handle.click(144);
        });
        EXPECT_EQ(result, 1);
        // The record without a Locked Destination raises no question, because nothing on its page
        // was edited.
        EXPECT_TRUE(driver.messages().empty());
        EXPECT_EQ(booktest::FieldsOf(book->Records), loaded);

        EXPECT_TRUE(testing_support::Written(book->Save(core::BookPassword())));
        ASSERT_EQ(book->Status, core::CardFile::StatusIdle);
        core::CardFile again(true, false, 1);
        again.FileName = path;
        EXPECT_TRUE(testing_support::Loaded(again.Load()));
        // Comparing after a save and a new load shows that saving changes nothing either.
        EXPECT_EQ(booktest::FieldsOf(again.Records), loaded);
    }
}

// Line breaks are stored as the book holds them, "\r\n", whether typed or read, and a
// page's report breaks its lines there.
TEST_F(DetailWindowTest, NotesKeepTheirLineBreaksThroughAPageAndItsReport) {
    AddRecords({"Bank", "Mail"});
    book->Records.At(1).Fields[9] = "read\r\nlines";
    const std::string report = dir.file("page.txt");
    Run(0, [&](DetailWindow&, DialogHandle& handle) {
        EXPECT_EQ(Text(handle, 223), "read\r\nlines");
        handle.focus(222);
        auto* notes = qobject_cast<QPlainTextEdit*>(handle.control(222));
        ASSERT_NE(notes, nullptr);
        notes->clear();
        // Real key presses are used here, because the break made by the Return key is what has to
        // come out as "\r\n".
        QTest::keyClicks(notes, "first line");
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, "second line");
        EXPECT_EQ(Text(handle, 222), "first line\r\nsecond line");

        ExpectReportToFile(report);
        handle.click(150);
        // This edit comes after the report was printed and uses a bare "\n"; OK still has to store
        // it as "\r\n".
        SetText(handle, 223, "typed\nright");
        handle.click(144);
    });
    ASSERT_EQ(book->Records.Count(), 2);
    EXPECT_EQ(book->Records.At(0).Field(9), "first line\r\nsecond line");
    EXPECT_EQ(book->Records.At(1).Field(9), "typed\r\nright");
    const booktest::Bytes bytes = testing_support::ReadFileBytes(report);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("first line\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("second line\r\n"), std::string::npos) << text;
    // If the break were dropped in the report, the two lines would run together as this text.
    EXPECT_EQ(text.find("first linesecond"), std::string::npos) << text;
}

TEST_F(DetailWindowTest, NewGoesToTheFirstBlankPageAndATypedRecordGetsTodaysDate) {
    struct Case {
        int records;
        int firstIndex;
        int focus;
        const char* left;
    };
    // With five records the first blank place is index 5, on the right beside Echo. With four it
    // is index 4, on the left, and both pages are blank. Either way the pair starts at 4.
    for (const Case& c : {Case{5, 4, 205, "Echo"}, Case{4, 4, 204, ""}}) {
        SCOPED_TRACE(c.records);
        // The book is refilled for each case, because the one before left Gamma in it.
        book->Records.FreeAll();
        AddRecords({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
        if (c.records == 4) book->Records.Free(4);
        Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
            pages.command(131);
            EXPECT_EQ(pages.firstIndex(), c.firstIndex);
            EXPECT_EQ(Text(handle, 206), c.left);
            EXPECT_EQ(Text(handle, 207), "");
            EXPECT_EQ(FocusId(), c.focus);
            // Only a Locked Destination typed; Pg&Up stores it dated today.
            SetText(handle, c.focus == 205 ? 207 : 206, "Gamma");
            // Paging up leads from the pair at 4 to the pair at 2 and writes the new record on the
            // way.
            pages.command(136);
            EXPECT_EQ(pages.firstIndex(), 2);
        });
        EXPECT_TRUE(driver.messages().empty());
        ASSERT_EQ(book->Records.Count(), c.records + 1);
        const auto names = Names();
        const auto at = std::find(names.begin(), names.end(), "Gamma") - names.begin();
        // std::find gives the end when Gamma is missing; this stops the test before At is called
        // with that index.
        ASSERT_LT(at, book->Records.Count());
        const core::CardRecord& gamma = book->Records.At(static_cast<int>(at));
        EXPECT_EQ(gamma.Field(0), entry_aids::TodayAsStoredDate());
        // The record gets all ten fields, although only one was typed.
        EXPECT_EQ(gamma.Fields.size(), 10u);
    }
}

TEST_F(DetailWindowTest, ARefusedRecordAsksAndNoKeepsItsTextOnThePage) {
    AddRecords({"Alpha", "Bravo"});
    // Index 2 is past both records, so the two pages are blank and the typed note belongs to a
    // record that is not in the book.
    Run(2, [&](DetailWindow& pages, DialogHandle& handle) {
        SetText(handle, 222, "just a note");
        driver.answerMessages({MessageResult::No});
        handle.click(122);
        ASSERT_EQ(driver.messages().size(), 1u);
        EXPECT_EQ(driver.messages()[0].text, RefusedQuestion);
        EXPECT_EQ(driver.messages()[0].caption, "WARNING");
        EXPECT_EQ(driver.messages()[0].icon, platform::MessageIcon::Information);
        EXPECT_EQ(driver.messages()[0].buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(driver.messages()[0].owner, &pages);
        EXPECT_EQ(pages.firstIndex(), 2);
        EXPECT_EQ(Text(handle, 222), "just a note");
        EXPECT_EQ(book->Records.Count(), 2);

        // Yes gives the refused record up: the pages go to the first pair, and New then finds the
        // blank page empty.
        driver.answerMessages({MessageResult::Yes});
        handle.click(122);
        EXPECT_EQ(pages.firstIndex(), 0);
        EXPECT_EQ(Text(handle, 206), "Alpha");
        pages.command(131);
        EXPECT_EQ(Text(handle, 222), "");
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bravo"}));
}

TEST_F(DetailWindowTest, AfterARefusalTheNextWriteReplacesOnlyTheRecordsThePagesShow) {
    // A write that refused the right record moves the records along; the next write
    // must take out the left page's own record, not whatever now sits at its index.
    AddRecords({"Alpha", "Bravo", "Charlie", "Delta"});
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        SetText(handle, 206, "Zulu");  // the left record moves to the end
        SetText(handle, 207, "");      // the right one is refused
        driver.answerMessages({MessageResult::No});
        pages.command(135);
        // The refused Bravo has left the book although its text is still on the page, and Zulu has
        // moved to index 2. Index 0 now holds Charlie.
        EXPECT_EQ(Names(), (std::vector<std::string>{"Charlie", "Delta", "Zulu"}));
        SetText(handle, 207, "Bravo again");
        // The pages still stand for Zulu and the refused record. Taking out the records at indexes
        // 0 and 1 instead would lose Charlie and Delta.
        pages.command(135);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bravo again", "Charlie", "Delta", "Zulu"}));
}

TEST_F(DetailWindowTest, DeleteAsksThenRemovesTheRecordOrEmptiesABlankPage) {
    AddRecords({"Alpha", "Bravo", "Charlie"});
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        driver.answerMessages({MessageResult::No, MessageResult::Yes});
        // 112 deletes the left record, 138 the right one. The first answer is No and must leave
        // all three records.
        handle.click(112);
        EXPECT_EQ(book->Records.Count(), 3);
        handle.click(112);
        ASSERT_EQ(driver.messages().size(), 2u);
        EXPECT_EQ(driver.messages()[1].text, DeleteQuestion);
        EXPECT_EQ(driver.messages()[1].caption, "CONFIRM");
        EXPECT_EQ(driver.messages()[1].icon, platform::MessageIcon::Question);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Bravo", "Charlie"}));
        EXPECT_EQ(Text(handle, 206), "Bravo");  // the old right record moved left
        EXPECT_EQ(Text(handle, 207), "Charlie");
        EXPECT_EQ(FocusId(), 204);

        // The right delete, with an unsaved edit on the left that is lost.
        SetText(handle, 206, "edited");
        driver.answerMessages({MessageResult::Yes});
        handle.click(138);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Bravo"}));
        EXPECT_EQ(Text(handle, 206), "Bravo");
        EXPECT_EQ(FocusId(), 205);

        // On a blank page a delete only empties that page.
        SetText(handle, 207, "typed");
        SetText(handle, 223, "typed");
        driver.answerMessages({MessageResult::Yes});
        handle.click(138);
        EXPECT_EQ(Text(handle, 207), "");
        EXPECT_EQ(Text(handle, 223), "");
        EXPECT_EQ(Names(), (std::vector<std::string>{"Bravo"}));
        pages.command(1);
    });
}

TEST_F(DetailWindowTest, PagingButtonsFollowTheBookAndAShortFieldReEnablesPgDn) {
    AddRecords({"Alpha", "Bravo", "Charlie"});
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        handle.click(123);
        EXPECT_EQ(pages.firstIndex(), 2);
        // Charlie, index 2, is the last record and the right page is blank, so there is nothing to
        // page on to.
        EXPECT_FALSE(handle.isEnabled(135));
        EXPECT_EQ(FocusId(), 204);
        // The first digit typed into the right Date leaves it one character long.
        handle.type(205, "0");
        QApplication::processEvents();
        EXPECT_TRUE(handle.isEnabled(135));
        // Together with the 0 typed before, the digits are 010203, which the field takes as
        // 01/02/03.
        handle.type(205, "10203");
        SetText(handle, 207, "Foxtrot");
        // The turn stores Foxtrot at index 3, which fills this pair, and so goes on to the blank
        // pair at 4.
        handle.click(135);
        EXPECT_EQ(pages.firstIndex(), 4);
        EXPECT_EQ(Text(handle, 206), "");
        EXPECT_EQ(Text(handle, 207), "");
        EXPECT_FALSE(handle.isEnabled(135));
        EXPECT_TRUE(handle.isEnabled(136));
        EXPECT_EQ(Text(handle, 270), "   5");

        // "L&ast" with the last record on the right page focuses the right Date.
        handle.click(123);
        EXPECT_EQ(pages.firstIndex(), 2);
        EXPECT_EQ(Text(handle, 207), "Foxtrot");
        EXPECT_EQ(FocusId(), 205);
    });
    ASSERT_EQ(book->Records.Count(), 4);
    EXPECT_EQ(book->Records.At(3).Field(1), "Foxtrot");
    EXPECT_EQ(book->Records.At(3).Field(0), "03/01/02");  // typed 01/02/03 as MM/DD/YY
}

TEST_F(DetailWindowTest, LastOnAnEmptyBookDoesNothingAndNeverGoesBelowTheFirstPage) {
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        SetText(handle, 222, "typed");
        // With no records there is no last one to go to, so the command ends before it writes: the
        // note without a Locked Destination raises no question and stays on the page.
        pages.command(123);
        EXPECT_TRUE(driver.messages().empty());
        EXPECT_EQ(Text(handle, 222), "typed");
    });
    // Emptying the only record and pressing "L&ast" empties the book on the way.
    AddRecords({"Alpha"});
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        // The steps of two from 204 to 222 are the ten fields of the left page.
        for (int id = 204; id <= 222; id += 2) SetText(handle, id, "");
        // Writing the emptied page removes the only record before the last pair is worked out.
        // With a count of 0 the pages have to stay at 0 and not go to a negative index.
        pages.command(123);
        EXPECT_EQ(pages.firstIndex(), 0);
        EXPECT_EQ(Text(handle, 270), "   1");
        EXPECT_FALSE(handle.isEnabled(136));
    });
    EXPECT_EQ(book->Records.Count(), 0);
}

TEST_F(DetailWindowTest, OkChecksTheDatesAfterWritingAndEscIsIgnored) {
    AddRecords({"Alpha", "Bravo"});
    int result = Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        handle.focus(212);
        handle.press(Qt::Key_Escape);
        EXPECT_TRUE(pages.isVisible());

        // The date is incomplete, so OK reports it, keeps the pages open and puts the focus into
        // the field at fault.
        SetText(handle, 204, "12/3");
        pages.command(144);
        ASSERT_EQ(driver.messages().size(), 1u);
        EXPECT_EQ(driver.messages()[0].text, "Input does not conform to picture:\n    ##/##/##");
        EXPECT_EQ(driver.messages()[0].caption, "Validator");
        EXPECT_TRUE(pages.isVisible());
        EXPECT_EQ(FocusId(), 204);
        EXPECT_EQ(DetailWindow::Open(), &pages);

        SetText(handle, 204, "01/02/03");
        SetText(handle, 223, "Bravo's note");
        handle.focus(212);
        handle.press(Qt::Key_Return);  // Enter in User Name is OK
        EXPECT_FALSE(pages.isVisible());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(DetailWindow::Open(), nullptr);
    // OK was given twice, yet each record is there once: the second write replaced the records and
    // did not add them again.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bravo"}));
    EXPECT_EQ(book->Records.At(0).Field(0), "03/01/02");
    EXPECT_EQ(book->Records.At(1).Field(9), "Bravo's note");
}

TEST_F(DetailWindowTest, TheProgramsOkAsksForARefusedRecordUntilAnsweredYes) {
    AddRecords({"Alpha"});
    int result = Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        // The right page is blank in the book, since Alpha is the only record. A Date alone makes
        // it a record without a Locked Destination, which is refused.
        SetText(handle, 205, "01/02/03");  // a right page with only a Date
        driver.answerMessages({MessageResult::No});
        pages.closeCommand();
        EXPECT_TRUE(pages.isVisible());
        EXPECT_EQ(Text(handle, 205), "01/02/03");
        // After No the text stayed on the page, so the next close asks the same question; Yes
        // drops the record and lets the pages close.
        driver.answerMessages({MessageResult::Yes});
        pages.closeCommand();
        EXPECT_FALSE(pages.isVisible());
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(driver.messages().size(), 2u);
    EXPECT_EQ(driver.messages()[1].text, RefusedQuestion);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha"}));
}

// The program's activation puts the focus into the left Date; a page turn leaves the
// caret at the start of the left Date even when it had the focus already.
TEST_F(DetailWindowTest, ActivationAndPageTurnsPutTheFocusAtTheStartOfTheLeftDate) {
    AddRecords({"Alpha", "Bravo", "Charlie", "Delta"});
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        pages.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
        handle.focus(212);
        // The signals are sent by hand in place of a real switch between programs. Losing
        // activation must leave the focus where it is; only the return moves it to 204.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        EXPECT_EQ(FocusId(), 212);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(FocusId(), 204);


        auto* date = qobject_cast<QLineEdit*>(handle.control(204));
        handle.focus(204);
        // The field has the focus already, and Qt sends no new focus event in that case, so the
        // page turn has to set the caret itself.
        date->setCursorPosition(5);
        pages.command(135);
        ASSERT_EQ(pages.firstIndex(), 2);
        EXPECT_EQ(FocusId(), 204);
        EXPECT_EQ(date->cursorPosition(), 0);
        EXPECT_FALSE(date->hasSelectedText());
    });
}

TEST_F(DetailWindowTest, AltDigitsPutTodayIntoTheDateFieldsAndTheBackgroundHasItsHelp) {
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        std::string today = entry_aids::TodayAsStoredDate();
        // DateToDisplay changes the string in place, from the stored form to the one the field
        // shows.
        entry_aids::DateToDisplay(today);
        pages.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
        // Alt+2 fills the right Date and leaves the left one empty; command 140 then does the same
        // for the left.
        QTest::keyClick(&pages, Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(Text(handle, 205).toStdString(), today);
        EXPECT_EQ(Text(handle, 204), "");
        pages.command(140);
        EXPECT_EQ(Text(handle, 204).toStdString(), today);

        std::string caption;
        driver.onDialog("133", [&](DialogHandle& help) {
            caption = help.dialog()->windowTitle().toStdString();
            help.click(1);
        });
        // The press lands near the top edge, on the pages' own background and not on a field. The
        // help dialog opens and closes within this call, so `caption` is set when it returns.
        QTest::mousePress(&pages, Qt::RightButton, Qt::NoModifier, QPoint(pages.width() / 2, 3));
        EXPECT_EQ(caption, "DETAILS");
    });
    EXPECT_EQ(book->Records.Count(), 0);  // closed without a write
}

TEST_F(DetailWindowTest, CalendarGeneratorAndListsWorkOnTheirPagesFields) {
    AddRecords({"Alpha"});
    Run(0, [&](DetailWindow& pages, DialogHandle& handle) {
        std::string today = entry_aids::TodayAsStoredDate();
        entry_aids::DateToDisplay(today);
        driver.onDialog("CALENDAR", [](DialogHandle& calendar) { calendar.click(106); });
        handle.click(143);
        EXPECT_EQ(Text(handle, 205).toStdString(), today);
        EXPECT_EQ(FocusId(), 205);

        driver.onDialog("GENERATE_DLG", [](DialogHandle& generator) {
            qobject_cast<QLineEdit*>(generator.control(111))->setText("s3cret!");
            generator.click(1);
        });
        // The generated text must go to the field the button belongs to, 217, and not to 216, its
        // partner on the left page.
        handle.click(246);  // the right Password 2
        EXPECT_EQ(Text(handle, 217), "s3cret!");
        EXPECT_EQ(Text(handle, 216), "");

        // The lists are left again at once; the check is that the pages stay open behind them.
        driver.onDialog("CATEGORIES_DLG", [](DialogHandle& lists) { lists.click(2); });
        handle.click(234);
        EXPECT_TRUE(pages.isVisible());
    });
    // This catches a button that opened nothing: its handler would still be waiting.
    EXPECT_TRUE(driver.allDialogsSeen());
}

}  // namespace

namespace {

TEST_F(DetailWindowTest, PrintOfAPageReportsWhatThePageShows) {
    AddRecords({"Bank", "Mail"});
    const std::string report = dir.file("page.txt");
    Run(0, [&](DetailWindow&, DialogHandle& handle) {
        ExpectReportToFile(report);
        // The edit is not written to the book before printing, so finding it in the report shows
        // that the page is the source.
        qobject_cast<QLineEdit*>(handle.control(212))->setText("edited user");
        handle.click(150);
    });
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("edited user"), std::string::npos) << text;
    EXPECT_NE(text.find("12/31/95"), std::string::npos) << text;
    // Mail is on the right page at the same time; the left page's button must leave it out.
    EXPECT_EQ(text.find("Mail"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST_F(DetailWindowTest, RecordsHiddenByTheFiltersKeepTheirRoomInTheBook) {
    // A full book, one record of it hidden by the filters.
    for (int i = 0; i < core::CardCollection::MaxCount; ++i) {
        auto record = std::make_unique<core::CardRecord>();
        // Only the first record has the type "Hidden", so dropping that one type from the selected
        // ones hides exactly one record.
        record->Fields = {"95/12/31", "Site", i == 0 ? "Hidden" : "Online", "Bank", "", "", "", "", "", ""};
        ASSERT_EQ(book->Insert(record), core::InsertResult::Inserted);
    }
    entry_aids::MergePickListsFromBook(*book);
    entry_aids::PickListNumber(1).selectedItems.erase("Hidden");
    finding::ApplyFilters(*book);
    ASSERT_EQ(book->Records.Count(), core::CardCollection::MaxCount - 1);

    // 16379 records are visible, so this index is 16380. It is even and past the end, and both
    // pages are blank.
    Run(book->Records.Count() + 1, [&](DetailWindow& pages, DialogHandle& handle) {
        SetText(handle, 207, "One too many");
        pages.command(136);  // Pg&Up writes the pages back
    });
    // The visible records alone leave room for one more. It is refused because the hidden one
    // counts too: 16379 + 1 is already the limit of 16380.
    ASSERT_FALSE(driver.messages().empty());
    EXPECT_EQ(driver.messages()[0].text, "The book is full: it holds 16380 records.\rThe record was not added.");
    EXPECT_EQ(book->Records.Count(), core::CardCollection::MaxCount - 1);
    // This brings the hidden record back. Had the new one been taken, there would be no room for
    // it. It also leaves no hidden record behind for later tests.
    finding::RestoreHiddenRecords(*book);
    EXPECT_EQ(book->Records.Count(), core::CardCollection::MaxCount);
    EXPECT_FALSE(finding::HasHiddenRecords());
}

}  // namespace

namespace {

TEST_F(DetailWindowTest, CtrlCInThePasswordFieldsCopiesASecret) {
    AddRecords({"Alpha", "Bravo"});
    auto hint = [] {
        // The hint is an entry of its own beside the text on the clipboard. It is empty when the
        // last copy did not set it.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr ? data->data("x-kde-passwordManagerHint") : QByteArray();
    };
    struct Case {
        int id;
        bool secret;
    };
    // Password 1 on the left and Passwords 2 and 3 on the right count as secret. The user name
    // comes last on purpose of order: its copy must also replace the hint left by the password
    // before it.
    const Case cases[] = {{214, true}, {217, true}, {219, true}, {212, false}};
    Run(0, [&](DetailWindow&, DialogHandle& handle) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            // Each field gets a text with its own id, so the clipboard check cannot pass on what
            // an earlier copy left there.
            SetText(handle, c.id, "text of " + QString::number(c.id));
            auto* edit = qobject_cast<QLineEdit*>(handle.control(c.id));
            ASSERT_NE(edit, nullptr);
            handle.focus(c.id);
            edit->selectAll();
            handle.press(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "text of " + QString::number(c.id));
            EXPECT_EQ(hint() == "secret", c.secret);
        }
    });
}

}  // namespace
