#include "appearance/ui/colors_dialog.h"

#include <QListWidget>

#include "appearance/color_template.h"
#include "appearance/ui/color_entry_delegate.h"
#include "appearance/ui/list_input_watcher.h"
#include "appearance/ui/template_list_dialog.h"
#include "appearance/ui/template_name_dialog.h"
#include "platform/ui/show_message.h"

namespace appearance {

namespace {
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
    for (int number = 0; number < PaletteSize; ++number) colors->addItem(QString());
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
    takeSelectedColor();
    scheme_.values = working_;
    platform::Dialog::okPressed();
}

void ColorsDialog::saveTemplate() {
    const std::optional<std::string> name = AskTemplateName(this);
    if (!name || name->empty()) return;
    ColorTemplateCollection templates = LoadColorTemplates();
    if (const std::optional<std::size_t> existing = templates.find(*name)) {
        if (platform::ShowMessage(this, "Color Template with this name already exists. Do you want to replace it?",
                                  "Question", platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
            return;
        }
        templates.remove(*existing);
    }
    templates.insert(ColorTemplate{*name, working_});
    if (!SaveColorTemplates(templates)) {
        platform::ShowMessage(this, "Could not save the report to the disk!", "ERROR",
                              platform::MessageIcon::Information);
    }
}

void ColorsDialog::loadTemplate() {
    ColorTemplateCollection templates = LoadColorTemplates();
    std::vector<std::string> names;
    names.reserve(templates.size());
    for (const ColorTemplate& item : templates.items()) names.push_back(item.name);
    const std::optional<std::size_t> chosen = ChooseTemplate(this, std::move(names), [&templates](std::size_t index) {
        templates.remove(index);
        return SaveColorTemplates(templates);
    });
    if (!chosen || *chosen >= templates.size()) return;
    working_ = templates[*chosen].values;
    QListWidget* colors = colorList();
    colors->setCurrentRow(CheckedSlotValue(0, working_[0]));
    colors->setFocus(Qt::OtherFocusReason);
    slotList()->setCurrentRow(0);
}

bool ShowColorsDialog(QWidget* owner, const std::function<void()>& afterOk) {
    ColorsDialog dialog(owner, CurrentColorScheme());
    if (dialog.execute() != platform::IdOk) return false;
    if (afterOk) afterOk();
    return true;
}

}  // namespace appearance
