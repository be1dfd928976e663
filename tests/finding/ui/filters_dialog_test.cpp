/*
 * Drives the filters dialog through the scripted test driver and checks its effect in two places:
 * the selected items of pick lists 1 (Type) and 2 (User Category), and the split of the records
 * between the book and the hidden ones. A test registers a handler, then calls ShowFiltersDialog,
 * which returns once the handler has ended the dialog with OK or Cancel. A record stays visible
 * when both its type and its category are selected, and an empty field counts as Unknown.
 */
#include "finding/ui/filters_dialog.h"

#include <QLabel>

#include "tests/finding/ui/finding_dialog_fixture.h"

namespace {

using namespace finding;
using namespace finding_dialog_test;
using entry_aids::PickItems;
using entry_aids::PickListNumber;
using testing_driver::DialogHandle;
using Texts = std::vector<std::string>;

class FiltersDialogTest : public FindingDialogTest {
protected:
    // Items overwrites both shared pick lists, so a selection left by an earlier test does not
    // reach the next one, and with everything selected no record is filtered out at first. The
    // note record has neither type nor category and so depends on Unknown in both lists.
    void SetUp() override {
        FindingDialogTest::SetUp();
        Items(1, {"BANK CARD", "Lock", "ONLINE", "Unknown"});
        Items(2, {"Home", "Unknown", "Work"});
        Add("25/01/01", "bank", "BANK CARD", "Home");
        Add("25/01/02", "door", "Lock", "Home");
        Add("25/01/03", "mail", "ONLINE", "Work");
        Add("25/01/04", "note", "", "");
    }

    // Runs the dialog with `actions` and ends it with `end`.
    bool Run(std::function<void(DialogHandle&)> actions, int end = platform::IdOk) {
        // The handler has to be registered before the dialog opens, because ShowFiltersDialog
        // blocks until it is closed. The actions must leave the dialog open, since the closing
        // click follows them.
        driver_.onDialog("FILTERS_DLG", [actions, end](DialogHandle& d) {
            actions(d);
            d.click(end);
        });
        return ShowFiltersDialog(nullptr, book);
    }

    // Names the visible records by their destination text, in book order, which is by Date and
    // here equals the order of the Add calls.
    Texts Shown() const { return Column(core::LockedDestinationField); }
};

TEST_F(FiltersDialogTest, OpensOnThePasswordTypesWithTheFirstEntriesSelected) {
    PickListNumber(1).selectedItems = {"Lock", "ONLINE"};
    driver_.onDialog("FILTERS_DLG", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "SET FILTERS FOR DISPLAYED RECORDS");
        EXPECT_TRUE(d.isChecked(FilterTypeRadio));
        EXPECT_FALSE(d.isChecked(FilterCategoryRadio));
        EXPECT_EQ(d.text(FilterTypeRadio), "Type");
        EXPECT_EQ(d.text(FilterCategoryRadio), "User Category");
        EXPECT_EQ(Entries(d, FilterAllItemsList), (Texts{"BANK CARD", "Lock", "ONLINE", "Unknown"}));
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"Lock", "ONLINE"}));
        EXPECT_EQ(SelectedEntry(d, FilterAllItemsList), "BANK CARD");
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "Lock");
        d.click(platform::IdCancel);
    });
    EXPECT_FALSE(ShowFiltersDialog(nullptr, book));
}

TEST_F(FiltersDialogTest, CancelChangesNothing) {
    EXPECT_FALSE(Run(
        [](DialogHandle& d) {
            // Both working selections are emptied here, so Cancel would leave traces in the pick
            // lists if the dialog edited them directly.
            d.click(FilterUnselectAllButton);
            d.click(FilterCategoryRadio);
            d.click(FilterUnselectAllButton);
        },
        platform::IdCancel));
    EXPECT_EQ(PickListNumber(1).selectedItems, (PickItems{"BANK CARD", "Lock", "ONLINE", "Unknown"}));
    EXPECT_EQ(PickListNumber(2).selectedItems, (PickItems{"Home", "Unknown", "Work"}));
    EXPECT_FALSE(HasHiddenRecords());
    EXPECT_EQ(Shown(), (Texts{"bank", "door", "mail", "note"}));
}

TEST_F(FiltersDialogTest, UnselectAllAndOkHidesEveryRecordUntilTheyAreRestored) {
    EXPECT_TRUE(Run([](DialogHandle& d) {
        d.click(FilterCategoryRadio);
        d.click(FilterUnselectAllButton);
        EXPECT_TRUE(Entries(d, FilterSelectedItemsList).empty());
    }));
    EXPECT_TRUE(PickListNumber(2).selectedItems.empty());
    EXPECT_EQ(PickListNumber(1).selectedItems.size(), 4u);
    // Unknown was unselected along with the other categories, so even note goes; the full type
    // selection cannot keep a record on its own.
    EXPECT_EQ(book.Records.Count(), 0);
    ASSERT_NE(HiddenRecords(), nullptr);
    EXPECT_EQ(HiddenRecords()->Count(), 4);

    RestoreHiddenRecords(book);
    EXPECT_EQ(Shown(), (Texts{"bank", "door", "mail", "note"}));
    EXPECT_FALSE(HasHiddenRecords());
}

// Each list keeps its own working selection while the user switches between them;
// OK puts both into force.
TEST_F(FiltersDialogTest, SwitchingListsKeepsTheSelectionOfEach) {
    EXPECT_TRUE(Run([](DialogHandle& d) {
        ClickEntry(d, FilterSelectedItemsList, "Lock");
        d.click(FilterDeleteButton);
        d.click(FilterCategoryRadio);
        EXPECT_EQ(Entries(d, FilterAllItemsList), (Texts{"Home", "Unknown", "Work"}));
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"Home", "Unknown", "Work"}));
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "Home");
        ClickEntry(d, FilterSelectedItemsList, "Work");
        d.click(FilterDeleteButton);
        d.click(FilterTypeRadio);
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"BANK CARD", "ONLINE", "Unknown"}));
        d.click(FilterCategoryRadio);
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"Home", "Unknown"}));
    }));
    EXPECT_EQ(PickListNumber(1).selectedItems, (PickItems{"BANK CARD", "ONLINE", "Unknown"}));
    EXPECT_EQ(PickListNumber(2).selectedItems, (PickItems{"Home", "Unknown"}));
    // door fails by its type Lock and mail by its category Work; bank passes both lists, and note
    // passes as Unknown in both.
    EXPECT_EQ(Shown(), (Texts{"bank", "note"}));
    EXPECT_EQ(HiddenRecords()->Count(), 2);
}

TEST_F(FiltersDialogTest, ARecordWithoutTypeStaysOnlyWhileUnknownIsSelected) {
    EXPECT_TRUE(Run([](DialogHandle&) {}));
    EXPECT_EQ(Shown(), (Texts{"bank", "door", "mail", "note"}));
    EXPECT_TRUE(Run([](DialogHandle& d) {
        // The dialog opens on the type list, so only the type Unknown goes. Unknown is still
        // selected as a category, yet note gets hidden, as one failed list is enough.
        ClickEntry(d, FilterSelectedItemsList, "Unknown");
        d.click(FilterDeleteButton);
    }));
    EXPECT_EQ(Shown(), (Texts{"bank", "door", "mail"}));
    EXPECT_EQ(HiddenRecords()->At(0).Field(core::LockedDestinationField), "note");
}

// OK without any change still returns the hidden records and judges every record anew.
TEST_F(FiltersDialogTest, OkWithoutChangeJudgesEditedRecordsAnew) {
    PickListNumber(1).selectedItems = {"Lock", "ONLINE", "Unknown"};
    ASSERT_TRUE(Run([](DialogHandle&) {}));
    ASSERT_EQ(Shown(), (Texts{"door", "mail", "note"}));
    // Only door, mail and note are visible now, so index 0 is door. Its new type is not selected,
    // so the second OK hides it along with bank: two hidden, mail and note shown.
    book.Records.At(0).Fields[core::TypeField] = "BANK CARD";
    EXPECT_TRUE(Run([](DialogHandle&) {}));
    EXPECT_EQ(Shown(), (Texts{"mail", "note"}));
    EXPECT_EQ(HiddenRecords()->Count(), 2);
}

TEST_F(FiltersDialogTest, AddPutsTheChosenItemIntoTheSelectionOnce) {
    Items(1, {"Bank", "Bank Cards", "ONLINE", "Unknown", "online"});
    PickListNumber(1).selectedItems = {"Bank Cards", "ONLINE"};
    EXPECT_TRUE(Run([](DialogHandle& d) {
        // ONLINE and online differ only in case and count as two items, and Bank is not mistaken
        // for Bank Cards. The repeated Bank and the already selected ONLINE add nothing, so two
        // entries grow to four.
        for (const char* item : {"online", "Bank", "ONLINE", "Bank"}) {
            ClickEntry(d, FilterAllItemsList, item);
            d.click(FilterAddButton);
        }
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"Bank", "Bank Cards", "ONLINE", "online"}));
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "Bank Cards");
        // With nothing chosen in All Items, Add does nothing.
        List(d, FilterAllItemsList)->clearSelection();
        d.click(FilterAddButton);
        EXPECT_EQ(Entries(d, FilterSelectedItemsList).size(), 4u);
    }));
    EXPECT_EQ(PickListNumber(1).selectedItems, (PickItems{"Bank", "Bank Cards", "ONLINE", "online"}));
}

TEST_F(FiltersDialogTest, DeleteSelectsTheNextEntryOrTheNewLastOne) {
    EXPECT_TRUE(Run([](DialogHandle& d) {
        // Lock is in row 1, so ONLINE moves up into that row and gets selected. Unknown is the
        // last row, with nothing after it, so the selection goes back to ONLINE.
        ClickEntry(d, FilterSelectedItemsList, "Lock");
        d.click(FilterDeleteButton);
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"BANK CARD", "ONLINE", "Unknown"}));
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "ONLINE");
        ClickEntry(d, FilterSelectedItemsList, "Unknown");
        d.click(FilterDeleteButton);
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "ONLINE");
        List(d, FilterSelectedItemsList)->clearSelection();
        d.click(FilterDeleteButton);
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"BANK CARD", "ONLINE"}));
    }));
    EXPECT_EQ(PickListNumber(1).selectedItems, (PickItems{"BANK CARD", "ONLINE"}));
}

TEST_F(FiltersDialogTest, SelectAllTakesEveryItemOfTheList) {
    PickListNumber(1).selectedItems.clear();
    PickListNumber(2).selectedItems = {"Home"};
    EXPECT_TRUE(Run([](DialogHandle& d) {
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "-");
        d.click(FilterSelectAllButton);
        EXPECT_EQ(Entries(d, FilterSelectedItemsList), (Texts{"BANK CARD", "Lock", "ONLINE", "Unknown"}));
        EXPECT_EQ(SelectedEntry(d, FilterSelectedItemsList), "BANK CARD");
    }));
    EXPECT_EQ(PickListNumber(1).selectedItems, PickListNumber(1).allItems);
    EXPECT_EQ(PickListNumber(2).selectedItems, (PickItems{"Home"}));
    // mail fails by its category Work, and note because Unknown is not among the selected
    // categories, although every type is selected again.
    EXPECT_EQ(Shown(), (Texts{"bank", "door"}));
}

TEST_F(FiltersDialogTest, HelpShowsTheFiltersHelpAndReturns) {
    EXPECT_FALSE(Run(
        [this](DialogHandle& d) {
            // The help handler is registered from inside the filters handler, since Help opens a
            // second dialog on top and the click returns only after IdOk has closed it.
            driver_.onDialog("FILTERS_HLP", [](DialogHandle& h) {
                EXPECT_EQ(h.dialog()->windowTitle(), "SET FILTERS - HELP");
                std::vector<std::string> texts;
                for (const QLabel* label : h.dialog()->findChildren<QLabel*>()) {
                    texts.push_back(label->text().toStdString());
                }
                ASSERT_EQ(texts.size(), 5u);
                EXPECT_EQ(texts[2], "- Password Type;");
                EXPECT_NE(texts[4].find("ONLINE and  BANK CARDS items"), std::string::npos);
                h.click(platform::IdOk);
            });
            d.click(FilterHelpButton);
            EXPECT_TRUE(driver_.allDialogsSeen());
        },
        platform::IdCancel));
    EXPECT_FALSE(HasHiddenRecords());
}

}  // namespace
