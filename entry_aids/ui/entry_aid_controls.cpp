#include "entry_aids/ui/entry_aid_controls.h"

#include "entry_aids/ui/day_cell_accessible.h"

#include "entry_aids/ui/date_edit.h"
#include "platform/ui/control_classes.h"

namespace entry_aids {

void RegisterEntryAidControls() {
    RegisterDayCellAccessible();
    platform::RegisterControlClass(
        DateEditClassName, [](const platform::ControlTemplate& control, QWidget* host) -> QWidget* {
            auto* edit = new DateEdit(host, std::to_string(control.id));
            edit->setText(QString::fromStdString(control.text));
            return edit;
        });
}

}  // namespace entry_aids
