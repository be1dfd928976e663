#pragma once
// A page of controls showing a run of consecutive records: the control list read as
// record slots of FieldsPerRecord controls each. The page owns its controls; which
// controls exist and how records are written into them is its specialisation's.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "appearance/color_palette.h"

namespace core {
class CardFile;
}

namespace book_ui {

class RecordPage {
public:
    explicit RecordPage(QWidget* owner);
    virtual ~RecordPage();
    RecordPage(const RecordPage&) = delete;
    RecordPage& operator=(const RecordPage&) = delete;

    // Makes the controls: CreateControls, then CreateExtraControls.
    void Build();

    virtual void CreateControls() = 0;
    virtual void CreateExtraControls() {}
    virtual int16_t ControlCount() const = 0;
    virtual int16_t FieldsPerRecord() const = 0;
    int16_t RecordsPerPage() const;
    void HighlightRecord(int16_t slot, bool on);
    void HighlightControl(int16_t position, bool on);
    virtual void ShowRecords(const core::CardFile& book, int firstIndex) = 0;
    void ClearControls();
    bool AllRecordSlotsFilled() const;
    void FocusFirstControl();
    // The record slot of the first control with that id, or -1.
    int16_t RecordSlotOfControl(int id) const;

    QWidget* Owner;
    std::vector<QWidget*> Controls;
    appearance::ColorPair HighlightPair;
    appearance::ColorPair NormalPair;
};

}  // namespace book_ui
