/*
 * Choices move from the list rows into working_, and from there into the scheme on OK. The lists
 * are tied together by input watchers instead of selection signals: input in the slot list selects
 * that slot's colour, and input in the colour list stores its row under the selected slot. Rows
 * set from code therefore write nothing to working_. Templates are saved from working_ and loaded
 * into it.
 */
#include "appearance/ui/colors_dialog.h"

#include <QListWidget>

#include "appearance/color_template.h"
#include "appearance/ui/color_entry_delegate.h"
#include "appearance/ui/list_input_watcher.h"
#include "appearance/ui/template_store.h"
#include "platform/ui/whole_rows.h"

namespace appearance {

namespace {
// Goes by the selection, since a list can have a current row that is not selected; -1 when nothing
// is.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->row(chosen.front());
}
}  // namespace

ColorsDialog::ColorsDialog(QWidget* owner, ColorScheme& scheme)
    : platform::Dialog(owner, "COLORS_DLG"), scheme_(scheme), working_(scheme.values) {}

QListWidget* ColorsDialog::slotList() const { return controlAs<QListWidget>(SlotList); }
QListWidget* ColorsDialog::colorList() const { return controlAs<QListWidget>(ColorList); }

void ColorsDialog::setupWindow() {
    QListWidget* names = slotList();
    QListWidget* colors = colorList();
    for (const char* name : ColorSlotNames) names->addItem(QString::fromUtf8(name));
    working_ = scheme_.values;
    colors->setItemDelegate(new ColorEntryDelegate(colors));
    platform::FitWholeRows(*colors);
    for (int number = 0; number < PaletteSize; ++number) {
        colors->addItem(QString());
        // The rows show only their colour; a listener hears its name.
        colors->item(number)->setData(Qt::AccessibleTextRole,
                                      QString::fromLatin1(ColorPaletteNames[static_cast<std::size_t>(number)]));
    }
    // Each watcher is a child of its list, which deletes it.
    new ListInputWatcher(names, [this] { showColorOfSelectedSlot(); });
    new ListInputWatcher(colors, [this] { takeSelectedColor(); });
    colors->setCurrentRow(CheckedSlotValue(0, working_[0]));
    names->setCurrentRow(0);
    names->setFocus(Qt::OtherFocusReason);
}

void ColorsDialog::showColorOfSelectedSlot() {
    const int slot = SelectedRow(slotList());
    QListWidget* colors = colorList();
    if (slot < 0) return;
    // Only the display is corrected: a stored 99 shows the slot's default but stays 99 in working_
    // until a colour is taken for that slot.
    colors->setCurrentRow(CheckedSlotValue(slot, working_[static_cast<std::size_t>(slot)]));
    colors->setFocus(Qt::OtherFocusReason);
}

void ColorsDialog::takeSelectedColor() {
    const int slot = SelectedRow(slotList());
    const int color = SelectedRow(colorList());
    if (slot < 0 || color < 0) return;
    working_[static_cast<std::size_t>(slot)] = color;
}

void ColorsDialog::command(int id) {
    if (id == SaveTemplateButton) saveTemplate();
    else if (id == LoadTemplateButton) loadTemplate();
    else platform::Dialog::command(id);
}

void ColorsDialog::okPressed() {
    // Takes the row shown for the selected slot even if the user never touched the colour list;
    // other slots go over as working_ holds them.
    takeSelectedColor();
    scheme_.values = working_;
    platform::Dialog::okPressed();
}

namespace {
const TemplateStore<ColorTemplateCollection> ColorTemplateStore{
    LoadColorTemplates, SaveColorTemplates,
    "Color Template with this name already exists. Do you want to replace it?"};
}  // namespace

void ColorsDialog::saveTemplate() {
    SaveTemplate<ColorTemplateCollection>(this, ColorTemplateStore, [this](const std::string& name) {
        return ColorTemplate{name, working_};
    });
}

void ColorsDialog::loadTemplate() {
    const std::optional<ColorTemplate> chosen = LoadTemplate(this, ColorTemplateStore);
    if (!chosen) return;
    working_ = chosen->values;
    QListWidget* colors = colorList();
    // Both rows must be set here, as neither change reaches a watcher. If slot 5 stayed selected,
    // OK would store slot 0's colour in slot 5.
    colors->setCurrentRow(CheckedSlotValue(0, working_[0]));
    colors->setFocus(Qt::OtherFocusReason);
    slotList()->setCurrentRow(0);
}

bool ShowColorsDialog(QWidget* owner, const std::function<void()>& afterOk) {
    ColorsDialog dialog(owner, CurrentColorScheme());
    if (dialog.execute() != platform::IdOk) return false;
    // By now okPressed has written the new values to the scheme.
    if (afterOk) afterOk();
    return true;
}

}  // namespace appearance
