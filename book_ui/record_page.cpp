/*
 * Treats a flat list of controls as record slots of equal length, so slot and position convert by
 * multiplying and dividing by FieldsPerRecord(). Build() has the derived class fill the list;
 * highlighting, clearing and the slot queries then work on whatever it holds.
 */
#include "book_ui/record_page.h"

#include "entry_aids/ui/field_edit.h"
#include "platform/ui/control_id.h"
#include "platform/ui/control_text.h"

namespace book_ui {

RecordPage::RecordPage(QWidget* owner)
    : Owner(owner),
      HighlightPair{appearance::RgbColor(255, 255, 0), appearance::RgbColor(128, 0, 0)},
      NormalPair{appearance::ColorPalette[15], appearance::ColorPalette[0]} {
    Controls.reserve(1);
}

RecordPage::~RecordPage() {
    // Each control leaves its window as it is destroyed, so the window does not
    // destroy it again.
    for (QWidget* control : Controls) delete control;
    Controls.clear();
}

// Kept out of the constructor, where the derived class's virtual methods cannot be reached yet.
void RecordPage::Build() {
    CreateControls();
    CreateExtraControls();
}

// Only whole slots count: 14 controls at 4 fields each make 3 records.
int16_t RecordPage::RecordsPerPage() const {
    return static_cast<int16_t>(static_cast<int16_t>(Controls.size()) / FieldsPerRecord());
}

void RecordPage::HighlightRecord(int16_t slot, bool on) {
    const int16_t per = FieldsPerRecord();
    // Slot 2 at 4 fields covers positions 8 to 11; HighlightControl() skips positions outside the
    // list.
    for (int i = slot * per; i <= slot * per + per - 1; ++i) HighlightControl(static_cast<int16_t>(i), on);
}

void RecordPage::HighlightControl(int16_t position, bool on) {
    if (position < 0 || static_cast<std::size_t>(position) >= Controls.size()) return;
    QWidget* control = Controls[static_cast<std::size_t>(position)];
    // Field edits keep a pair of their own; every other control only repaints (a
    // summary button takes its colours through its own call).
    if (auto* field = entry_aids::FieldEdit::Of(control)) {
        field->takeColorPair(on ? HighlightPair : NormalPair);
    } else {
        control->update();
    }
}

void RecordPage::ClearControls() {
    for (QWidget* control : Controls) platform::SetControlText(control, QString());
}

bool RecordPage::AllRecordSlotsFilled() const {
    for (int16_t slot = 0; slot < RecordsPerPage(); ++slot) {
        // The first control alone decides whether a slot is filled; a page without slots counts as
        // filled.
        const QWidget* first = Controls[static_cast<std::size_t>(slot * FieldsPerRecord())];
        if (platform::ControlText(first).isEmpty()) return false;
    }
    return true;
}

void RecordPage::FocusFirstControl() {
    if (!Controls.empty()) Controls.front()->setFocus();
}

int16_t RecordPage::RecordSlotOfControl(int id) const {
    for (std::size_t position = 0; position < Controls.size(); ++position) {
        if (platform::ControlId(Controls[position]) == id) {
            // Integer division finds the slot: position 9 at 4 fields is in slot 2.
            return static_cast<int16_t>(static_cast<int16_t>(position) / FieldsPerRecord());
        }
    }
    return -1;
}

}  // namespace book_ui
