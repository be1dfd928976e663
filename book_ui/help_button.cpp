/*
 * Attaches a help reference to an existing control; id 12 without a reference gets the text "12",
 * and a missing control is left to the caller as null.
 */
#include "book_ui/help_button.h"

#include "platform/ui/control_id.h"
#include "platform/ui/help_reference.h"

namespace book_ui {

QWidget* MakeHelpButton(QWidget* window, int id, const std::string& reference) {
    QWidget* button = platform::FindControl(window, id);
    if (button != nullptr) platform::SetHelpReference(button, reference.empty() ? std::to_string(id) : reference);
    return button;
}

}  // namespace book_ui
