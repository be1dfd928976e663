/*
 * Drives the Lists dialog with scripted clicks and typing, then checks the rows it showed, the
 * messages it raised and the two pick lists it left behind. A test queues its message answers
 * first, then hands a script to Run, which registers it with the driver and opens the dialog; the
 * script ends with OK or Cancel, so the checks after Run see the final state. The pick lists are
 * reached through PickListNumber and live outside the fixture, so SetUp refills both before each
 * test. Records in the fixture's book decide which items count as used.
 */
#include "entry_aids/ui/lists_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;
using testing_driver::DialogHandle;
using namespace entry_aids;

constexpr const char* UsedItemMessage = "Item cannot be deleted - used in a catalog.";
constexpr const char* DeleteQuestion =
    "You might be using this name in other files. Do you want to delete it anyway?";

// A failed EXPECT does not stop the test, so this can still return null and callers have to check.
QListWidget* ListBox(DialogHandle& d) {
    auto* list = qobject_cast<QListWidget*>(d.control(ListItemsBox));
    EXPECT_NE(list, nullptr) << "control 101 is no list box";
    return list;
}

// Rows come back in display order with repeats kept, so comparing the result also checks sorting
// and duplicates. A missing list box gives an empty vector, but ListBox has then already failed
// the test.
std::vector<std::string> Entries(DialogHandle& d) {
    std::vector<std::string> entries;
    if (QListWidget* list = ListBox(d)) {
        for (int row = 0; row < list->count(); ++row) entries.push_back(list->item(row)->text().toStdString());
    }
    return entries;
}

// Reads the selection, not Qt's current item: the two are kept apart, and a row can be current
// without being selected. An empty string means no selection.
std::string SelectedEntry(DialogHandle& d) {
    QListWidget* list = ListBox(d);
    if (list == nullptr || list->selectedItems().isEmpty()) return {};
    return list->selectedItems().first()->text().toStdString();
}

// Matches the whole text, so the 80 character item in ALongItemIsHandledWhole is not mistaken for
// the longer one it begins. The ASSERT leaves only this helper; the calling script goes on.
void Select(DialogHandle& d, const std::string& entry) {
    QListWidget* list = ListBox(d);
    if (list == nullptr) return;
    const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(entry), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << "no entry " << entry;
    list->setCurrentItem(found.first());
}

// The dialog empties the edit after an addition, so calls can follow each other without clearing
// it.
void Add(DialogHandle& d, const QString& text) {
    d.type(NewItemEdit, text);
    d.click(AddItemButton);
}

std::vector<std::string> Items(const PickItems& items) { return {items.begin(), items.end()}; }

class ListsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetList(1, {"Bank", "Unknown", "Web"});
        SetList(2, {"Home", "Unknown", "Work"});
    }

    // Gives the items and the filter selection the same start, so a later difference between them
    // comes from the dialog.
    static void SetList(int number, PickItems items) {
        PickListNumber(number).allItems = items;
        PickListNumber(number).selectedItems = items;
    }

    void AddRecord(const std::string& type, const std::string& category) {
        auto record = std::make_unique<core::CardRecord>();
        // The slots must exist before they are indexed below. Those not set stay empty, as the
        // dialog's check for used items looks at Type and Category only.
        record->Fields.resize(core::CardFieldCount);
        record->Fields[core::DateField] = "04/03/05";
        record->Fields[core::TypeField] = type;
        record->Fields[core::CategoryField] = category;
        ASSERT_EQ(book_.Insert(record), core::InsertResult::Inserted);
    }

    // The script has to be registered before ShowListsDialog, which returns once the script has
    // closed the dialog. The last check fails if the dialog never came up and the script was
    // therefore not run.
    void Run(std::function<void(DialogHandle&)> actions) {
        driver_.onDialog("CATEGORIES_DLG", std::move(actions));
        ShowListsDialog(nullptr, book_);
        EXPECT_TRUE(driver_.allDialogsSeen());
    }

    // Declared first, so it is made before the driver and the book and destroyed after them.
    testing_support::TempWorkDir dir_;
    testing_driver::TestDriver driver_;
    // Empty until AddRecord is called, so by default no item counts as used and a deletion is put
    // as a question.
    core::CardFile book_{true, false, core::CardFieldCount};
};

TEST_F(ListsDialogTest, OpensOnThePasswordTypes) {
    Run([](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "LISTS");
        EXPECT_TRUE(d.isChecked(PasswordTypeButton));
        EXPECT_FALSE(d.isChecked(UserCategoryButton));
        EXPECT_EQ(d.text(NewItemEdit), "");
        // Typing stops at 39 characters, though items that come from elsewhere may be longer.
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(NewItemEdit))->maxLength(), 39);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
        // The first row is selected from the start, which lets other tests click Delete without
        // calling Select.
        EXPECT_EQ(SelectedEntry(d), "Bank");
        d.click(platform::IdCancel);
    });
}

// The open dialog keeps one row per addition; on OK the rows go into a container that holds each
// name once. "Card" added twice makes five rows but four stored items.
TEST_F(ListsDialogTest, AnItemAddedTwiceShowsTwiceAndIsKeptOnce) {
    Run([](DialogHandle& d) {
        Add(d, "Card");
        EXPECT_EQ(d.text(NewItemEdit), "");
        Add(d, "Card");
        d.click(AddItemButton);  // an empty edit adds nothing
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Bank", "Card", "Card", "Unknown", "Web"}));
        d.click(platform::IdOk);
    });
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Card", "Unknown", "Web"}));
    // The filter selection learns nothing here.
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Home", "Unknown", "Work"}));
}

// Additions reach allItems only with OK.
TEST_F(ListsDialogTest, CancelDropsWhatWasAdded) {
    Run([](DialogHandle& d) {
        Add(d, "Card");
        d.click(platform::IdCancel);
    });
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
}

TEST_F(ListsDialogTest, SwitchingListsKeepsEachListsEdits) {
    // One answer for the one deletion below; it must be queued before the dialog runs.
    driver_.answerMessages({MessageResult::Yes});
    Run([](DialogHandle& d) {
        Add(d, "Card");
        d.click(UserCategoryButton);
        EXPECT_TRUE(d.isChecked(UserCategoryButton));
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Home", "Unknown", "Work"}));
        EXPECT_EQ(SelectedEntry(d), "Home");
        Add(d, "Club");
        Add(d, "Club");
        // The selection is still on "Home", although both "Club" rows were sorted in above it.
        d.click(DeleteItemButton);  // "Home"
        d.click(PasswordTypeButton);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Bank", "Card", "Unknown", "Web"}));
        d.click(UserCategoryButton);
        // The repeated "Club" is now one row: leaving a list and coming back passes its rows
        // through a copy without duplicates.
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Club", "Unknown", "Work"}));
        d.click(platform::IdOk);
    });
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Card", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Club", "Unknown", "Work"}));
    // The deletion of "Home" reached the filter selection, the addition of "Club" did not.
    EXPECT_EQ(Items(PickListNumber(2).selectedItems), (std::vector<std::string>{"Unknown", "Work"}));
}

// A record's Type blocks deletion in list 1 and its Category in list 2, so one record with both
// serves the two halves of the test.
TEST_F(ListsDialogTest, AnItemARecordUsesIsNotDeleted) {
    AddRecord("Web", "Home");
    Run([this](DialogHandle& d) {
        Select(d, "Web");
        d.click(DeleteItemButton);
        ASSERT_EQ(driver_.messages().size(), 1u);
        // Run passes no parent window, so the box has to be owned by the dialog itself.
        EXPECT_EQ(driver_.messages().back().owner, d.dialog());
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
        d.click(UserCategoryButton);
        Select(d, "Home");
        d.click(DeleteItemButton);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Home", "Unknown", "Work"}));
        d.click(platform::IdOk);
    });
    // The count is asserted first, because the loop would pass without checking anything if no
    // message had been shown.
    ASSERT_EQ(driver_.messages().size(), 2u);
    for (const platform::BoxRequest& message : driver_.messages()) {
        EXPECT_EQ(message.text, UsedItemMessage);
        EXPECT_EQ(message.caption, "WARNING");
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(2).allItems), (std::vector<std::string>{"Home", "Unknown", "Work"}));
}

// Only the list's own field counts, compared exactly.
TEST_F(ListsDialogTest, AnItemOnlyLookingUsedIsOfferedForDeletion) {
    AddRecord("web", "Bank");  // "Bank" as a category, "web" in other letters
    // An empty Type and Category must not make any item count as used.
    AddRecord("", "");
    driver_.answerMessages({MessageResult::No, MessageResult::No});
    Run([](DialogHandle& d) {
        d.click(DeleteItemButton);  // "Bank"
        Select(d, "Web");
        d.click(DeleteItemButton);
        d.click(platform::IdOk);
    });
    // Two questions and no refusal show that neither record counted as a use.
    ASSERT_EQ(driver_.messages().size(), 2u);
    for (const platform::BoxRequest& message : driver_.messages()) {
        EXPECT_EQ(message.text, DeleteQuestion);
        EXPECT_EQ(message.caption, "WARNING");
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_EQ(message.buttons, MessageButtons::YesNo);
    }
    // No leaves everything as it was.
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
}

// A deletion works on two levels: the filter selection loses the item as soon as Yes is answered,
// the full list only on OK. After Cancel "Web" is therefore still in allItems but missing from
// selectedItems.
TEST_F(ListsDialogTest, ADeletionLeavesTheFilterSelectionAtOnceEvenWhenCancelled) {
    driver_.answerMessages({MessageResult::Yes});
    Run([](DialogHandle& d) {
        Select(d, "Web");
        d.click(DeleteItemButton);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"Bank", "Unknown"}));
        // No neighbouring row takes over the selection, so a further deletion needs a new Select.
        EXPECT_EQ(SelectedEntry(d), "");
        d.click(DeleteItemButton);  // nothing selected: nothing is asked
        d.click(platform::IdCancel);
    });
    EXPECT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Unknown", "Web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Bank", "Unknown"}));
    EXPECT_EQ(Items(PickListNumber(2).selectedItems), (std::vector<std::string>{"Home", "Unknown", "Work"}));
}

// "Unknown" gets no special treatment: it can be deleted like other items, and OK does not put it
// back.
TEST_F(ListsDialogTest, UnknownDeletedIsGoneAfterOk) {
    driver_.answerMessages({MessageResult::Yes});
    Run([](DialogHandle& d) {
        Select(d, "Unknown");
        d.click(DeleteItemButton);
        d.click(platform::IdOk);
    });
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Bank", "Web"}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{"Bank", "Web"}));
}

TEST_F(ListsDialogTest, AnEmptiedListStaysEmpty) {
    // Replaces what SetUp stored, which has to happen before the dialog opens.
    SetList(2, {"Home"});
    driver_.answerMessages({MessageResult::Yes});
    Run([](DialogHandle& d) {
        d.click(UserCategoryButton);
        d.click(DeleteItemButton);
        EXPECT_TRUE(Entries(d).empty());
        d.click(DeleteItemButton);  // an empty list: nothing to ask
        d.click(platform::IdOk);
    });
    EXPECT_EQ(driver_.messages().size(), 1u);
    // No default item is filled in for an emptied list.
    EXPECT_TRUE(PickListNumber(2).allItems.empty());
    EXPECT_TRUE(PickListNumber(2).selectedItems.empty());
}

// Record values may be longer than anything the dialog lets one type; such an item is
// checked, deleted and kept whole.
TEST_F(ListsDialogTest, ALongItemIsHandledWhole) {
    // These are 125 and 205 characters, far past the 39 the edit takes. usedPrefix is the first 80
    // characters of used, so code that cut items at 80 would confuse the two.
    const std::string used = "Used " + std::string(120, 'u');
    const std::string unused = "Vast " + std::string(200, 'v');
    const std::string usedPrefix = used.substr(0, 80);
    SetList(1, {usedPrefix, used, unused});
    AddRecord(used, "");
    // Ok answers the refusal and Yes the question, in the order the two deletions raise them.
    driver_.answerMessages({MessageResult::Ok, MessageResult::Yes});
    Run([&](DialogHandle& d) {
        Select(d, used);
        d.click(DeleteItemButton);  // refused
        Select(d, unused);
        QListWidget* list = ListBox(d);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentItem()->toolTip().toStdString(), unused);  // shown whole there
        d.click(DeleteItemButton);  // asked, and deleted
        EXPECT_EQ(Entries(d), (std::vector<std::string>{usedPrefix, used}));
        d.click(platform::IdOk);
    });
    ASSERT_EQ(driver_.messages().size(), 2u);
    EXPECT_EQ(driver_.messages()[0].text, UsedItemMessage);
    EXPECT_EQ(driver_.messages()[1].text, DeleteQuestion);
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{usedPrefix, used}));
    EXPECT_EQ(Items(PickListNumber(1).selectedItems), (std::vector<std::string>{usedPrefix, used}));
}

// The item is UTF-8 in a std::string, becomes a QString for display and is turned back; a
// conversion through another encoding would change the two bytes of its last letter.
TEST_F(ListsDialogTest, ItemsOutsideAsciiKeepTheirBytes) {
    SetList(1, {"Caf\xC3\xA9", "Unknown"});
    Run([](DialogHandle& d) {
        d.click(UserCategoryButton);
        d.click(PasswordTypeButton);  // copied back and shown again
        d.click(platform::IdOk);
    });
    EXPECT_EQ(Items(PickListNumber(1).allItems), (std::vector<std::string>{"Caf\xC3\xA9", "Unknown"}));
}

TEST_F(ListsDialogTest, HelpShowsTheListsHelp) {
    Run([this](DialogHandle& d) {
        // Registered from inside the running script, before the click that opens the help, so that
        // the nested dialog finds its actions.
        driver_.onDialog("LIST_HLP", [](DialogHandle& help) {
            EXPECT_EQ(help.dialog()->windowTitle(), "LISTS - HELP");
            std::vector<std::string> texts;
            for (QLabel* label : help.dialog()->findChildren<QLabel*>()) {
                texts.push_back(label->text().toStdString());
            }
            EXPECT_EQ(texts.size(), 5u);
            // The size check above does not stop the test, so front() needs its own guard.
            if (!texts.empty()) {
                EXPECT_EQ(texts.front(),
                          "In the Lists dialog box you can Add or Delete items from various lists. "
                          "There are  2 lists: ");
            }
            help.click(platform::IdOk);
        });
        d.click(ListsHelpButton);
        // The click returns only after the help has closed, so the nested script must have run by
        // now.
        EXPECT_TRUE(driver_.allDialogsSeen());
        d.click(platform::IdCancel);
    });
}

}  // namespace
