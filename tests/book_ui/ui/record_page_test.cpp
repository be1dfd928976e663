/*
 * Checks how a record page divides its flat list of controls into record slots: highlighting, slot
 * arithmetic, the question whether the slots are filled, and the removal of the controls. EditPage
 * supplies the edits and the two counts, and the base class does the rest. Build has to come
 * before a test touches Controls. Each page is declared after its owner window and so is destroyed
 * before it.
 */
#include "book_ui/record_page.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include "entry_aids/ui/field_edit.h"
#include "platform/ui/control_id.h"

namespace {

using namespace book_ui;

// A page of six field edits, two per record slot.
class EditPage : public RecordPage {
public:
    explicit EditPage(QWidget* owner) : RecordPage(owner) {}
    void CreateControls() override {
        for (int i = 0; i < ControlCount(); ++i) {
            auto* edit = new QLineEdit(Owner);
            // Ids follow the order of the vector: id 303 is Controls[3], which with two fields per
            // record lies in slot 3 / 2 = 1.
            platform::SetControlId(edit, 300 + i);
            entry_aids::FieldEdit::Attach(edit, 78);
            Controls.push_back(edit);
        }
    }
    int16_t ControlCount() const override { return 6; }
    int16_t FieldsPerRecord() const override { return fieldsPerRecord; }
    void ShowRecords(const core::CardFile&, int) override {}
    // A plain field, so that a test can change the slot size before Build: 1 gives six slots, 2
    // gives three.
    int16_t fieldsPerRecord = 2;
};

appearance::ColorPair PairOf(QWidget* control) { return entry_aids::FieldEdit::Of(control)->colorPair(); }

TEST(RecordPage, HighlightsTheControlsOfOneSlot) {
    QWidget owner;
    EditPage page(&owner);
    page.fieldsPerRecord = 1;
    page.Build();
    const appearance::ColorPair normal = PairOf(page.Controls[0]);
    page.HighlightRecord(3, true);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(PairOf(page.Controls[static_cast<std::size_t>(i)]) == page.HighlightPair, i == 3) << i;
    }
    page.HighlightRecord(3, false);
    EXPECT_EQ(PairOf(page.Controls[3]), page.NormalPair);
    page.HighlightControl(6, true);  // one past the end: nothing
    EXPECT_EQ(PairOf(page.Controls[5]), normal);
    EXPECT_EQ(page.HighlightPair, (appearance::ColorPair{appearance::RgbColor(255, 255, 0), appearance::RgbColor(128, 0, 0)}));
    EXPECT_EQ(page.NormalPair, (appearance::ColorPair{appearance::RgbColor(0, 0, 0), appearance::RgbColor(255, 255, 255)}));
}

TEST(RecordPage, SlotArithmeticAndFilledSlots) {
    QWidget owner;
    EditPage page(&owner);
    page.Build();
    EXPECT_EQ(page.RecordsPerPage(), 3);
    EXPECT_EQ(page.RecordSlotOfControl(300), 0);
    EXPECT_EQ(page.RecordSlotOfControl(303), 1);
    EXPECT_EQ(page.RecordSlotOfControl(999), -1);
    EXPECT_FALSE(page.AllRecordSlotsFilled());
    // Only the first control of each slot counts, and blanks are text.
    for (std::size_t i : {0u, 2u, 4u}) static_cast<QLineEdit*>(page.Controls[i])->setText(" ");
    EXPECT_TRUE(page.AllRecordSlotsFilled());
    page.ClearControls();
    EXPECT_FALSE(page.AllRecordSlotsFilled());
}

TEST(RecordPage, DestroyingThePageTakesItsControlsFromTheWindow) {
    QWidget owner;
    auto* toolbar = new QLineEdit(&owner);
    {
        EditPage page(&owner);
        page.Build();
        // The six edits of the page and the toolbar edit, which the page did not create and must
        // leave alone.
        EXPECT_EQ(owner.findChildren<QLineEdit*>().size(), 7);
    }
    EXPECT_EQ(owner.findChildren<QLineEdit*>(), QList<QLineEdit*>{toolbar});
}

}  // namespace
