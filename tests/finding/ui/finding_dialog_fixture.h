#pragma once
// What the window tests of the finding dialogs share: the test driver and a book
// sorted by Date.
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/book_options.h"
#include "core/card_file.h"
#include "entry_aids/pick_list.h"
#include "finding/filters.h"
#include "platform/ui/dialog.h"
#include "tests/support/test_driver.h"

namespace finding_dialog_test {

class FindingDialogTest : public ::testing::Test {
protected:
    void SetUp() override { book.SetSerialTieBreak(true); }

    // Gives list `number` these items, all of them selected.
    static void Items(int number, const entry_aids::PickItems& items) {
        entry_aids::PickListNumber(number).allItems = items;
        entry_aids::PickListNumber(number).selectedItems = items;
    }

    void Add(const std::string& date, const std::string& name, const std::string& type = "",
             const std::string& category = "") {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields.assign(core::CardFieldCount, std::string());
        record->Fields[core::DateField] = date;
        record->Fields[core::LockedDestinationField] = name;
        record->Fields[core::TypeField] = type;
        record->Fields[core::CategoryField] = category;
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }

    // The book's records by one field, in the book's order.
    std::vector<std::string> Column(int field) const {
        std::vector<std::string> texts;
        for (int i = 0; i < book.Records.Count(); ++i) texts.push_back(book.Records.At(i).Field(field));
        return texts;
    }

    core::CardFile book{true, false, 1};
    testing_driver::TestDriver driver_;
};

inline QListWidget* List(testing_driver::DialogHandle& d, int id) {
    auto* list = qobject_cast<QListWidget*>(d.control(id));
    EXPECT_NE(list, nullptr) << "control " << id << " is no list box";
    return list;
}

inline std::vector<std::string> Entries(testing_driver::DialogHandle& d, int id) {
    std::vector<std::string> texts;
    if (QListWidget* list = List(d, id)) {
        for (int row = 0; row < list->count(); ++row) texts.push_back(list->item(row)->text().toStdString());
    }
    return texts;
}

// The text of the list's selected entry, or "-" when none is selected.
inline std::string SelectedEntry(testing_driver::DialogHandle& d, int id) {
    QListWidget* list = List(d, id);
    if (list == nullptr || list->selectedItems().isEmpty()) return "-";
    return list->selectedItems().first()->text().toStdString();
}

// Clicks the entry with this text, as a user would.
inline void ClickEntry(testing_driver::DialogHandle& d, int id, const QString& text) {
    QListWidget* list = List(d, id);
    if (list == nullptr) return;
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
}

}  // namespace finding_dialog_test
