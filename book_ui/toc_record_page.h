#pragma once
// The table of contents' page: 28 summary buttons, one record each, showing the three
// fields the options choose.
#include "book_ui/record_page.h"

namespace book_ui {

class TocWindow;

// What a summary button and the quick record view show for a password while the
// pages hide passwords.
inline constexpr const char* HiddenPasswordText = "********";

class TocRecordPage : public RecordPage {
public:
    static constexpr int FirstButton = 160;
    static constexpr int16_t ButtonCount = 28;
    static constexpr int16_t ButtonsPerPage = 14;

    explicit TocRecordPage(TocWindow* owner);

    void CreateControls() override;
    void CreateExtraControls() override;
    int16_t ControlCount() const override { return ButtonCount; }
    int16_t FieldsPerRecord() const override { return 1; }
    void ShowRecords(const core::CardFile& book, int firstIndex) override;

    // The spine between the two page areas, once the window's controls exist.
    void createSpine();
    // Every summary button takes the text and background of slots 0 and 1 anew.
    void takeButtonColors();

private:
    TocWindow* toc_;
};

}  // namespace book_ui
