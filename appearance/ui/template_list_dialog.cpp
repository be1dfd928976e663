/*
 * Shows template names and reports a choice by position, leaving the templates themselves to the
 * caller. Row numbers stand for positions in the caller's list, so each deletion has to happen on
 * both sides. The selection is copied when the dialog ends, and ChooseTemplate passes it on after
 * OK alone.
 */
#include "appearance/ui/template_list_dialog.h"

#include <QListWidget>

#include "platform/ui/show_message.h"

namespace appearance {

TemplateListDialog::TemplateListDialog(QWidget* owner, std::vector<std::string> names,
                                       DeleteTemplate deleteTemplate)
    : platform::Dialog(owner, "RPT_LOAD"), names_(std::move(names)), deleteTemplate_(std::move(deleteTemplate)) {}

QListWidget* TemplateListDialog::list() const { return controlAs<QListWidget>(TemplateNameList); }

void TemplateListDialog::setupWindow() {
    QListWidget* names = list();
    for (const std::string& name : names_) names->addItem(QString::fromStdString(name));
    if (names->count() > 0) names->setCurrentRow(0);
    names->setFocus(Qt::OtherFocusReason);
}

std::optional<std::size_t> TemplateListDialog::currentSelection() const {
    QListWidget* names = list();
    const QList<QListWidgetItem*> chosen = names->selectedItems();
    if (chosen.isEmpty()) return std::nullopt;
    return static_cast<std::size_t>(names->row(chosen.front()));
}

void TemplateListDialog::command(int id) {
    if (id == DeleteTemplateButton) deleteSelected();
    else platform::Dialog::command(id);
}

void TemplateListDialog::deleteSelected() {
    // Taken before the question and kept, because the selection moves to row 0 below before the
    // caller is told which position to remove.
    const std::optional<std::size_t> index = currentSelection();
    if (!index) return;
    if (platform::ShowMessage(this, "Do you want to Delete the selected item?", "Question",
                              platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
        return;
    }
    QListWidget* names = list();
    // takeItem gives up ownership of the item, so it is deleted here. Rows after it move up by
    // one: with row 1 of four removed, rows 2 and 3 become 1 and 2, matching the caller's list
    // once it removes the same position.
    delete names->takeItem(static_cast<int>(*index));
    if (names->count() > 0) names->setCurrentRow(0);
    if (!deleteTemplate_(*index)) {
        platform::ShowMessage(this, "Could not save the template list to the disk! Item not deleted.", "ERROR",
                              platform::MessageIcon::Information);
    }
}

void TemplateListDialog::okPressed() {
    selected_ = currentSelection();
    platform::Dialog::okPressed();
}

void TemplateListDialog::cancelPressed() {
    // The selection is recorded on Cancel too, so selectedIndex() alone does not tell that a
    // template was chosen; ChooseTemplate checks for OK first.
    selected_ = currentSelection();
    platform::Dialog::cancelPressed();
}

std::optional<std::size_t> ChooseTemplate(QWidget* owner, std::vector<std::string> names,
                                          DeleteTemplate deleteTemplate) {
    TemplateListDialog dialog(owner, std::move(names), std::move(deleteTemplate));
    if (dialog.execute() != platform::IdOk) return std::nullopt;
    return dialog.selectedIndex();
}

}  // namespace appearance
