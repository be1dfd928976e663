#include "entry_aids/ui/lists_dialog.h"

#include <QLineEdit>
#include <QListWidget>

#include "core/card_file.h"
#include "platform/ui/show_message.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/message_box_window.h"

namespace entry_aids {

namespace {

constexpr const char* UsedItemMessage = "Item cannot be deleted - used in a catalog.";
constexpr const char* DeleteQuestion =
    "You might be using this name in other files. Do you want to delete it anyway?";

std::size_t Slot(int listNumber) { return static_cast<std::size_t>(listNumber - 1); }

// An entry wider than the box is cut at its edge; its tip shows it whole.
void AddEntry(QListWidget* list, const QString& text) {
    auto* entry = new QListWidgetItem(text);
    entry->setToolTip(text);
    list->addItem(entry);
}

}  // namespace

ListsDialog::ListsDialog(QWidget* owner, const core::CardFile& book)
    : platform::Dialog(owner, "CATEGORIES_DLG"), book_(book) {}

void ListsDialog::setupWindow() {
    setChecked(PasswordTypeButton, true);
    setControlText(NewItemEdit, QString());
    for (int number = 1; number <= PickListCount; ++number) {
        working_[Slot(number)] = PickListNumber(number).allItems;
    }
    shownList_ = 1;
    selectedList_ = 1;
    showWorkingCopy();
}

void ListsDialog::command(int id) {
    switch (id) {
        case PasswordTypeButton: selectList(1); break;
        case UserCategoryButton: selectList(2); break;
        case AddItemButton: addItem(); break;
        case DeleteItemButton: deleteItem(); break;
        case ListsHelpButton: platform::ShowHelp(this, "LIST_HLP"); break;
        default: platform::Dialog::command(id); break;
    }
}

void ListsDialog::selectList(int number) {
    selectedList_ = number;
    copyBack();
    shownList_ = selectedList_;
    showWorkingCopy();
}

void ListsDialog::addItem() {
    auto* edit = controlAs<QLineEdit>(NewItemEdit);
    auto* list = controlAs<QListWidget>(ListItemsBox);
    // The edit holds at most its limit of characters, so its whole text is taken.
    // Whether the list has the item already is seen only when it is copied back.
    if (!edit->text().isEmpty()) AddEntry(list, edit->text());
    edit->clear();
}

void ListsDialog::deleteItem() {
    auto* list = controlAs<QListWidget>(ListItemsBox);
    if (list->selectedItems().isEmpty()) return;
    QListWidgetItem* entry = list->selectedItems().first();
    // The whole text, however long: a cut one would match neither the records that
    // use the item nor the selection that holds it.
    const std::string item = entry->text().toStdString();
    if (usedInBook(item)) {
        platform::Beep();
        platform::ShowMessage(this, UsedItemMessage, "WARNING", platform::MessageIcon::Information);
        return;
    }
    if (platform::ShowMessage(this, DeleteQuestion, "WARNING", platform::MessageIcon::Information,
                              platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
        return;
    }
    delete entry;
    // No neighbour takes its place: the next Delete needs an entry chosen anew.
    list->clearSelection();
    PickListNumber(selectedList_).selectedItems.erase(item);
}

bool ListsDialog::usedInBook(const std::string& item) const {
    const int field = PickListNumber(selectedList_).fieldIndex;
    for (int i = 0; i < book_.Records.Count(); ++i) {
        const std::string& value = book_.Records.At(i).Field(field);
        if (!value.empty() && value == item) return true;
    }
    return false;
}

void ListsDialog::copyBack() {
    auto* list = controlAs<QListWidget>(ListItemsBox);
    PickItems& items = working_[Slot(shownList_)];
    items.clear();
    for (int row = 0; row < list->count(); ++row) items.insert(list->item(row)->text().toStdString());
}

void ListsDialog::showWorkingCopy() {
    auto* list = controlAs<QListWidget>(ListItemsBox);
    list->clear();
    for (const std::string& item : working_[Slot(shownList_)]) AddEntry(list, QString::fromStdString(item));
    if (list->count() > 0) list->setCurrentRow(0);
}

void ListsDialog::okPressed() {
    copyBack();
    for (int number = 1; number <= PickListCount; ++number) {
        PickListNumber(number).allItems = working_[Slot(number)];
    }
    platform::Dialog::okPressed();
}

void ShowListsDialog(QWidget* owner, const core::CardFile& book) {
    ListsDialog dialog(owner, book);
    dialog.execute();
}

}  // namespace entry_aids
