#pragma once
// The editable drop-down boxes of the detail pages (Type and User Category). A right
// press on the box, its edit part or its open list shows the box's help dialog once;
// its edit area and list take the colours of slots 9 (text) and 10 (background).
#include <QComboBox>
#include <string>

namespace book_ui {

class FieldComboBox : public QComboBox {
    Q_OBJECT
public:
    // The help reference is `helpReference`, or the box's id when none is given.
    FieldComboBox(int id, QWidget* parent, const std::string& helpReference = {});

    // Takes the place of the drop-down box `id` that the window's template made: its
    // geometry, place in the tab order, text limit and list settings. Null when the
    // window has no such box.
    static FieldComboBox* ReplaceControl(QWidget* window, int id, const std::string& helpReference = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace book_ui
