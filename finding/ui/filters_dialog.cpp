/*
 * Lets the user choose the types and categories that stay visible, and applies the choice to the
 * book after OK. One pair of list boxes serves both pick lists, and current_ tells which of them
 * is on screen. While a list is shown, its Selected Items box holds the valid state; keepSelection
 * has to copy it into working_ before the boxes are refilled or the dialog is accepted.
 * ShowFiltersDialog then writes both selections to the pick lists, from which ApplyFilters judges
 * the records.
 */
#include "finding/ui/filters_dialog.h"

#include <QListWidget>
#include <algorithm>
#include <array>

#include "entry_aids/pick_list.h"
#include "finding/filters.h"
#include "platform/ui/show_message.h"
#include "platform/ui/dialog.h"
#include "platform/ui/help_reference.h"

namespace finding {

namespace {

using entry_aids::PickItems;

// The row of the list's selected entry, or -1.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// A row outside the list is ignored, so callers may pass 0 for an empty list, or -1.
void SelectRow(QListWidget* list, int row) {
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

class FiltersDialog : public platform::Dialog {
public:
    explicit FiltersDialog(QWidget* owner) : platform::Dialog(owner, "FILTERS_DLG") {
        for (int number = 1; number <= entry_aids::PickListCount; ++number) {
            // The dialog edits copies, so leaving it without OK needs no undoing.
            working_[Slot(number)] = entry_aids::PickListNumber(number).selectedItems;
        }
    }

    // The selections of list 1 and list 2 as the dialog left them (complete after OK).
    const std::array<PickItems, entry_aids::PickListCount>& selections() const { return working_; }

    void command(int id) override {
        switch (id) {
        case FilterTypeRadio:
        case FilterCategoryRadio:
            // The box still shows the old list, so it must be kept before current_ changes; in the
            // other order the chosen types would be stored as categories.
            keepSelection();
            current_ = id == FilterTypeRadio ? 1 : 2;
            fillLists();
            break;
        case FilterAddButton: addChosenItem(); break;
        case FilterDeleteButton: deleteSelectedItem(); break;
        case FilterSelectAllButton: selectAll(); break;
        case FilterUnselectAllButton:
            // Only the box is emptied; working_ follows at the next keepSelection. A list left
            // empty at OK lets no record pass the filters.
            if (QListWidget* selected = selectedList()) selected->clear();
            break;
        case FilterHelpButton: platform::ShowHelp(this, "FILTERS_HLP"); break;
        default: platform::Dialog::command(id);
        }
    }

protected:
    void setupWindow() override {
        setChecked(FilterTypeRadio, true);
        // current_ must agree with the checked radio button, because keepSelection goes by
        // current_ alone.
        current_ = 1;
        fillLists();
    }

    void okPressed() override {
        // A change of radio button stores only the list being left. The one on screen at OK has to
        // be taken over here, or its last edits would be lost.
        keepSelection();
        platform::Dialog::okPressed();
    }

private:
    // Pick lists are numbered from 1, array elements from 0.
    static std::size_t Slot(int number) { return static_cast<std::size_t>(number - 1); }

    QListWidget* allList() const { return controlAs<QListWidget>(FilterAllItemsList); }
    QListWidget* selectedList() const { return controlAs<QListWidget>(FilterSelectedItemsList); }

    // The Selected Items list becomes the working selection of the current list;
    // entries shown twice collapse into one.
    void keepSelection() {
        QListWidget* selected = selectedList();
        PickItems& items = working_[Slot(current_)];
        items.clear();
        for (int row = 0; row < selected->count(); ++row) {
            std::string text = selected->item(row)->text().toStdString();
            if (!text.empty()) items.insert(std::move(text));
        }
    }

    void fillLists() {
        QListWidget* all = allList();
        QListWidget* selected = selectedList();
        selected->clear();
        // The two boxes are filled from separate sets, so a selected item that is absent from
        // allItems still appears as selected.
        for (const std::string& item : working_[Slot(current_)]) selected->addItem(QString::fromStdString(item));
        all->clear();
        for (const std::string& item : entry_aids::PickListNumber(current_).allItems) {
            all->addItem(QString::fromStdString(item));
        }
        SelectRow(all, 0);
        SelectRow(selected, 0);
    }

    // An item already selected is not shown twice. The comparison is exact, as the
    // filters compare: "online" may be selected beside "ONLINE", "Bank" beside "Bank Cards".
    void addChosenItem() {
        QListWidget* all = allList();
        QListWidget* selected = selectedList();
        const int row = SelectedRow(all);
        if (row < 0) return;
        const QString text = all->item(row)->text();
        // An empty entry would match nothing, since the filters look up an empty field as
        // "Unknown".
        if (text.isEmpty() || !selected->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) return;
        selected->addItem(text);
    }

    void deleteSelectedItem() {
        QListWidget* selected = selectedList();
        const int row = SelectedRow(selected);
        if (row < 0) return;
        // takeItem passes ownership of the item to the caller, so it has to be deleted here.
        delete selected->takeItem(row);
        // The selection stays on the same row, or moves up when the last entry went: after row 2
        // of rows 0 to 2 is deleted, row 1 is selected. Deleting the only entry gives -1, which
        // SelectRow ignores.
        SelectRow(selected, std::min(row, selected->count() - 1));
    }

    void selectAll() {
        QListWidget* all = allList();
        QListWidget* selected = selectedList();
        // The old selection is replaced, not added to, so a selected item missing from the full
        // list is dropped.
        selected->clear();
        for (int row = 0; row < all->count(); ++row) {
            const QString text = all->item(row)->text();
            if (!text.isEmpty()) selected->addItem(text);
        }
        SelectRow(selected, 0);
    }

    std::array<PickItems, entry_aids::PickListCount> working_;
    int current_ = 1;
};

}  // namespace

bool ShowFiltersDialog(QWidget* owner, core::CardFile& book) {
    FiltersDialog dialog(owner);
    if (dialog.execute() != platform::IdOk) return false;
    for (int number = 1; number <= entry_aids::PickListCount; ++number) {
        entry_aids::PickListNumber(number).selectedItems = dialog.selections()[static_cast<std::size_t>(number - 1)];
    }
    // The pick lists must hold the new selections before this call, because RecordPassesFilters
    // reads them there. OK filters the book anew even when no selection was changed.
    ApplyFilters(book, platform::BoxesOwnedBy(platform::MainWindow()));
    return true;
}

}  // namespace finding
