#pragma once
// What the search needs of the detail pages: the detail window implements this, and
// its "&Search" and "&Find Next" buttons and its pending-hit selection call the
// functions of finding/ui/search_dialog.h with itself.
class QWidget;

namespace finding {

class SearchablePages {
public:
    // The window, owner of the search dialog and the boxes.
    virtual QWidget* pagesWindow() = 0;
    // Writes both pages back into the book, asking the user when a record is refused;
    // false: the search must not run.
    virtual bool ConfirmWritePages() = 0;
    // Makes `firstIndex` the left page's record and shows both pages.
    virtual void showPagesFrom(int firstIndex) = 0;
    // The field control at `position`: 0 to 9 the left page's fields, 10 to 19 the right's.
    virtual QWidget* pageFieldControl(int position) = 0;

protected:
    ~SearchablePages() = default;
};

}  // namespace finding
