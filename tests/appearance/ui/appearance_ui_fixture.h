/*
 * Gives the dialog tests a private directory, a driver that operates dialogs, and helpers for
 * template files and lists. Tests put templates on disk with StoreTemplates, act on the dialog
 * through the list helpers, and read the result back with StoredNames or FileBytes. Types are
 * registered in SetUp, before a test body can store or load a template.
 */
#pragma once
// What the window tests of the appearance dialogs share: a fresh current directory,
// the default scheme, and small helpers to drive lists.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appearance/color_scheme.h"
#include "appearance/color_template.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"

namespace appearance_ui_test {

class AppearanceUiTest : public ::testing::Test {
protected:
    void SetUp() override { appearance::RegisterAppearanceStoredTypes(); }

    // A file that cannot be opened gives an empty vector, the same as an empty file, so a
    // comparison of before and after proves something only if the file existed before.
    static std::vector<char> FileBytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testing_support::TempWorkDir directory_;
    testing_driver::TestDriver driver_;
};

// Builds a recognisable set of indices that wraps round at the palette's end: Values(7, 1) gives 7
// to 15 for slots 0 to 8, then 0 to 6. Both arguments should be zero or more, as the remainder of
// a negative number would be negative and outside the palette.
inline appearance::SlotValues Values(int32_t first, int32_t step) {
    appearance::SlotValues values{};
    for (std::size_t slot = 0; slot < values.size(); ++slot) {
        values[slot] = (first + step * static_cast<int32_t>(slot)) % appearance::PaletteSize;
    }
    return values;
}

// Replaces the whole file, and fails on a repeated or empty name. A failed ASSERT leaves only this
// helper; the calling test goes on.
inline void StoreTemplates(const std::vector<appearance::ColorTemplate>& items) {
    appearance::ColorTemplateCollection templates;
    for (const appearance::ColorTemplate& item : items) ASSERT_TRUE(templates.insert(item));
    ASSERT_EQ(appearance::SaveColorTemplates(templates).status, platform::FileStatus::Written);
}

inline std::vector<std::string> StoredNames() {
    const appearance::ColorTemplateCollection stored = appearance::LoadColorTemplates().value;
    std::vector<std::string> names;
    for (const appearance::ColorTemplate& item : stored.items()) names.push_back(item.name);
    return names;
}

inline QListWidget* List(testing_driver::DialogHandle& d, int id) {
    auto* list = qobject_cast<QListWidget*>(d.control(id));
    EXPECT_NE(list, nullptr) << "control " << id << " is no list";
    return list;
}

inline std::vector<std::string> ListTexts(const QListWidget* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row) texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

// Looks at the selection, not the current row, because a list can have a current row with nothing
// selected. Gives -1 when nothing is selected.
inline int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->row(chosen.front());
}

// Waits until a dialog that has just opened is the active window, so that keys
// reach its focus.
inline void Settle(testing_driver::DialogHandle& d) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(d.dialog()));
}

// Clicks an entry of a list with the mouse, as a user would.
inline void ClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    // A row outside the visible part has no clickable place, so it is scrolled into view and
    // pending events are handled before its rectangle is taken. The rectangle is in viewport
    // coordinates, which is why the click goes to the viewport and not to the list.
    list->scrollToItem(item);
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

using testing_support::FullDisk;

}  // namespace appearance_ui_test
