/*
 * Copies the typed name out of the edit when OK is pressed and returns it unchecked, so callers
 * must handle an empty one themselves.
 */
#include "appearance/ui/template_name_dialog.h"

namespace appearance {

TemplateNameDialog::TemplateNameDialog(QWidget* owner) : platform::Dialog(owner, "RPT_SAVE") {}

void TemplateNameDialog::okPressed() {
    name_ = controlText(TemplateNameEdit).toStdString();
    platform::Dialog::okPressed();
}

std::optional<std::string> AskTemplateName(QWidget* owner) {
    TemplateNameDialog dialog(owner);
    if (dialog.execute() != platform::IdOk) return std::nullopt;
    return dialog.name();
}

}  // namespace appearance
