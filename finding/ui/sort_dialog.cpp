/*
 * Offers the sort fields as radio buttons and re-sorts the book when the choice changes. The
 * button ids, the state words and the fields are matched by their place in SortChoices, so all
 * three must keep that order.
 */
#include "finding/ui/sort_dialog.h"

#include <vector>

#include "core/book_options.h"
#include "finding/sorting.h"
#include "platform/ui/dialog.h"

namespace finding {

namespace {

std::vector<int> Radios() {
    std::vector<int> ids;
    for (const SortChoice& choice : SortChoices) ids.push_back(choice.radio);
    return ids;
}

class SortDialog : public platform::Dialog {
public:
    // `states`: one word per radio button, 1 for the chosen one; written back on OK.
    SortDialog(QWidget* owner, std::vector<uint16_t>& states) : platform::Dialog(owner, "SORT_DLG"), states_(states) {}

protected:
    void setupWindow() override { transferToControls(Radios(), states_); }
    void okPressed() override {
        // Overwrites the vector of ShowSortDialog through the reference, so the choice is still
        // there after the dialog has ended.
        states_ = transferFromControls(Radios());
        platform::Dialog::okPressed();
    }

private:
    std::vector<uint16_t>& states_;
};

}  // namespace

bool ShowSortDialog(QWidget* owner, core::CardFile& book) {
    const int16_t current = core::CurrentOptions().SortField;
    std::vector<uint16_t> states;
    for (const SortChoice& choice : SortChoices) states.push_back(choice.field == current ? 1 : 0);

    SortDialog dialog(owner, states);
    if (dialog.execute() != platform::IdOk) return false;

    // Starting from the current field means that states without a 1 change nothing. With TypeField
    // current and radio 101 chosen, states[0] is 1 and `chosen` becomes DateField.
    int16_t chosen = current;
    for (std::size_t i = 0; i < SortChoices.size() && i < states.size(); ++i) {
        if (states[i] == 1) chosen = SortChoices[i].field;
    }
    if (chosen == current) return false;
    ApplySortField(book, chosen);
    return true;
}

}  // namespace finding
