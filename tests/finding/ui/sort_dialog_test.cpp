/*
 * Opens the sort dialog over a book of three cards and checks which radio button is chosen and
 * what OK and Cancel do. The dialog takes its first choice from the SortField option; OK on a
 * different choice stores it there and sorts the book again. ShowSortDialog answers true just for
 * that case, so the tests compare its result with the option, the book's key rule and the order of
 * the records.
 */
#include "finding/ui/sort_dialog.h"

#include "tests/finding/ui/finding_dialog_fixture.h"

namespace {

using namespace finding_dialog_test;
using testing_driver::DialogHandle;

class SortDialogTest : public FindingDialogTest {
protected:
    void SetUp() override {
        // The base class turns on the serial tie break, which has to be set before the first card
        // goes in.
        FindingDialogTest::SetUp();
        Add("95/12/31", "Zeta");
        // Dates are ordered as texts, so this card, added second, is expected first: "01" comes
        // before "95".
        Add("01/05/02", "alpha");
        Add("96/01/01", "Mid");
    }

    // The chosen radio buttons, by id.
    static std::vector<int> Chosen(DialogHandle& d) {
        std::vector<int> ids;
        // Goes through the whole table instead of stopping at the first checked button, so two
        // chosen at once would show up.
        for (const finding::SortChoice& choice : finding::SortChoices) {
            if (d.isChecked(choice.radio)) ids.push_back(choice.radio);
        }
        return ids;
    }
};

TEST_F(SortDialogTest, ShowsTheSevenChoicesWithTheCurrentOneChosen) {
    core::CurrentOptions().SortField = core::Password1Field;
    driver_.onDialog("SORT_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "SORT RECORDS");
        std::vector<std::string> texts;
        for (const finding::SortChoice& choice : finding::SortChoices) texts.push_back(d.text(choice.radio).toStdString());
        EXPECT_EQ(texts, (std::vector<std::string>{"Date", "Locked Destination", "Type", "User Category", "User Name",
                                                   "Password", "Expiry Date"}));
        // A stored Password1Field selects the sixth entry of the table, whose button is 106.
        EXPECT_EQ(Chosen(d), (std::vector<int>{106}));
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(finding::ShowSortDialog(nullptr, book));
    EXPECT_EQ(core::CurrentOptions().SortField, core::Password1Field);
}

TEST_F(SortDialogTest, ChoosingLockedDestinationResortsTheBookAndIsShownNextTime) {
    ASSERT_EQ(Column(core::DateField), (std::vector<std::string>{"01/05/02", "95/12/31", "96/01/01"}));
    driver_.onDialog("SORT_DLG", [](DialogHandle& d) {
        // The test sets no sort field itself: it counts on Date, button 101, being the current one
        // when it starts.
        EXPECT_EQ(Chosen(d), (std::vector<int>{101}));
        d.click(102);
        EXPECT_EQ(Chosen(d), (std::vector<int>{102}));  // one group: the others clear
        d.click(platform::IdOk);
    });
    EXPECT_TRUE(finding::ShowSortDialog(nullptr, book));
    EXPECT_EQ(core::CurrentOptions().SortField, core::LockedDestinationField);
    EXPECT_EQ(book.Rule().KeyStart, core::LockedDestinationField);
    // Capitals do not count in the order; compared byte by byte, "alpha" would come after "Zeta".
    EXPECT_EQ(Column(core::LockedDestinationField), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));

    // The second dialog is a new one, so its choice of 102 can only come from the stored option.
    driver_.onDialog("SORT_DLG", [](DialogHandle& d) {
        EXPECT_EQ(Chosen(d), (std::vector<int>{102}));
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(finding::ShowSortDialog(nullptr, book));
}

// Neither OK on the current choice, nor Cancel after another choice, nor OK with
// nothing chosen (a sort field from the options file outside the seven) touches the book.
TEST_F(SortDialogTest, TheBookIsOnlyResortedForANewChoice) {
    struct Case {
        const char* name;
        int16_t sortField;
        int click;  // a radio to click first, or 0
        int end;
    } cases[] = {
        {"OK unchanged", core::DateField, 0, platform::IdOk},
        {"Cancel", core::DateField, 105, platform::IdCancel},
        {"nothing chosen", core::NotesField, 0, platform::IdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::CurrentOptions().SortField = c.sortField;
        // A key range that differs from the sort field shows whether Resort ran.
        book.SetKeyRange(0, 3);
        // Addresses are kept rather than texts, so the check below notices if a record moved or
        // was replaced.
        std::vector<const core::CardRecord*> before;
        for (int i = 0; i < book.Records.Count(); ++i) before.push_back(&book.Records.At(i));
        driver_.onDialog("SORT_DLG", [&c](DialogHandle& d) {
            if (c.sortField == core::NotesField) {
                EXPECT_TRUE(Chosen(d).empty());
            }
            // 0 means that no button is clicked, which leaves the dialog as it opened.
            if (c.click != 0) d.click(c.click);
            d.click(c.end);
        });
        EXPECT_FALSE(finding::ShowSortDialog(nullptr, book));
        EXPECT_EQ(core::CurrentOptions().SortField, c.sortField);
        // Sorting sets the end of the key range to 0, so a remaining 3 shows that no sort took
        // place.
        EXPECT_EQ(book.Rule().KeyEnd, 3);
        for (int i = 0; i < book.Records.Count(); ++i) EXPECT_EQ(&book.Records.At(i), before[static_cast<std::size_t>(i)]);
    }
}

TEST_F(SortDialogTest, EveryChoiceSortsByItsField) {
    for (const finding::SortChoice& choice : finding::SortChoices) {
        SCOPED_TRACE(choice.radio);
        // OK on the current choice sorts nothing, so the option must start on another field:
        // Expiry when Date is tested, Date for the others.
        core::CurrentOptions().SortField = choice.field == core::DateField ? core::ExpiryField : core::DateField;
        driver_.onDialog("SORT_DLG", [&choice](DialogHandle& d) {
            d.click(choice.radio);
            d.click(platform::IdOk);
        });
        EXPECT_TRUE(finding::ShowSortDialog(nullptr, book));
        EXPECT_EQ(core::CurrentOptions().SortField, choice.field);
        EXPECT_EQ(book.Rule().KeyStart, choice.field);
        EXPECT_EQ(book.Rule().KeyEnd, 0);
    }
}

}  // namespace
