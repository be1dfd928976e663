#pragma once
// "LISTS" (CATEGORIES_DLG): adds to and deletes from the two pick lists. The dialog
// edits working copies of both lists' items and stores them only on OK; a deletion
// takes the item out of the real filter selection at once, even if the dialog is then
// cancelled.
#include <QWidget>
#include <array>

#include "entry_aids/pick_list.h"
#include "platform/ui/dialog.h"

namespace core {
class CardFile;
}

namespace entry_aids {

inline constexpr int ListItemsBox = 101;
inline constexpr int PasswordTypeButton = 102;
inline constexpr int UserCategoryButton = 103;
inline constexpr int DeleteItemButton = 235;
inline constexpr int NewItemEdit = 236;
inline constexpr int AddItemButton = 237;
inline constexpr int ListsHelpButton = 998;

class ListsDialog : public platform::Dialog {
    Q_OBJECT
public:
    // `book`: the records whose Type and Category keep an item from being deleted.
    ListsDialog(QWidget* owner, const core::CardFile& book);

    void command(int id) override;

protected:
    void setupWindow() override;
    void okPressed() override;

private:
    // Radio 102 or 103: shows list 1 or 2, keeping the shown list's edits.
    void selectList(int number);
    void addItem();
    void deleteItem();
    // The list box's entries become the working copy of the shown list; an entry
    // added twice is kept once.
    void copyBack();
    void showWorkingCopy();
    bool usedInBook(const std::string& item) const;

    const core::CardFile& book_;
    std::array<PickItems, PickListCount> working_;
    int shownList_ = 1;
    int selectedList_ = 1;
};

// Runs the Lists dialog modally. On OK both lists' items are replaced by what the
// dialog shows; their filter selections keep what they had, minus what was deleted.
void ShowListsDialog(QWidget* owner, const core::CardFile& book);

}  // namespace entry_aids
