#pragma once
// The detail pages: two consecutive records of the book side by side, every field
// editable. Edits reach the book only when the pages are written back (page turns,
// "Ne&w", closing). A modal dialog over the main window's client area.
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "book_ui/book_window_colors.h"
#include "core/card_file.h"
#include "finding/ui/searchable_pages.h"
#include "platform/state_binding.h"
#include "platform/ui/dialog.h"
#include "platform/ui/shade_control.h"

namespace entry_aids {
class DateEdit;
}
class QComboBox;

namespace book_ui {

class DetailWindow : public platform::Dialog,
                     public platform::ShadeColorProvider,
                     public finding::SearchablePages {
    Q_OBJECT
public:
    static constexpr int PageFieldCount = 10;
    static constexpr int FieldControlCount = 2 * PageFieldCount;
    // The field controls: the left page's fields on the even ids from here, the right
    // page's on the odd ones.
    static constexpr int FirstFieldId = 204;

    enum Command : int {
        IdDeleteLeft = 112,
        IdSearch = 113,
        IdFindNext = 115,
        IdPrintRight = 118,
        IdFirst = 122,
        IdLast = 123,
        IdNew = 131,
        IdPgDn = 135,
        IdPgUp = 136,
        IdDeleteRight = 138,
        IdTodayLeft = 140,
        IdTodayRight = 141,
        IdCalendarLeft = 142,
        IdCalendarRight = 143,
        IdTableOf = 144,
        IdPrintLeft = 150,
        IdGenerateLeft = 231,
        IdLists = 234,
        IdGenerateRight = 245,
        IdLeftPageLabel = 270,
        IdRightPageLabel = 271,
    };

    // Build: the pages for `book`, the left page at `index` (the record count for a
    // new record). The controls are made when the window is run.
    DetailWindow(QWidget* mainWindow, core::CardFile& book, int index);
    // With a search hit to select once the pages are shown: its record field and the
    // text searched for.
    DetailWindow(QWidget* mainWindow, core::CardFile& book, int index, int foundField, std::string foundText);
    ~DetailWindow() override;

    // The detail pages while they run, or null.
    static DetailWindow* Open();

    void command(int id) override;
    // The program closes around the pages: they get their OK command (write back or ask).
    void closeCommand() override { command(platform::IdOk); }

    void ShowPages();
    // Puts both pages back into the book; false when a record was refused (or could
    // not be added to a full book).
    bool WritePages();
    void UpdatePagingButtons();
    // A record may enter the book when it has a Locked Destination (an empty Date then
    // becomes today's) or when everything but the Locked Destination is empty too.
    static bool AcceptRecord(core::CardRecord& record);
    // Side 0 left, 1 right.
    void ClearPage(int side);
    void OpenCalendar(int side);
    // WritePages, or the user's leave to go on without a refused record.
    bool ConfirmWritePages() override;
    void UpdatePageLabels();

    int16_t firstIndex() const { return FirstIndex; }
    // The record a page (0 left, 1 right) shows, or null for a blank page.
    const core::CardRecord* shownRecord(int side) const { return shownRecords_[side == 0 ? 0 : 1]; }
    // The program became active again: the left Date field takes the focus.
    void takeActivation();

    std::optional<QColor> shadeColor(const platform::ShadeControl* shade) override;

    QWidget* pagesWindow() override { return this; }
    void showPagesFrom(int firstIndex) override;
    QWidget* pageFieldControl(int position) override { return fieldControl(position); }

protected:
    void setupWindow() override;
    void okPressed() override;
    void cancelPressed() override {}
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateFieldControls();
    void CreateButtons();
    void takeColors();
    void fillBoxes();
    // LearnPickListValue for the four boxes, left Type first; a new value joins the
    // list of the box it was typed in.
    void learnBoxValues();
    void turnTo(int16_t firstIndex, int focusSide);
    void deleteRecord(int side);
    void printPage(int side);
    void focusDate(int side);
    // The control at a FieldControls position (0 to 19), or null.
    QWidget* fieldControl(int position) const;
    entry_aids::DateEdit* dateField(int side) const;
    // A length report of a field: both Dates filled lets the user turn past the page.
    void fieldBecameShort();

    // The user changed the field since the pages were shown.
    bool fieldEdited(int position) const;
    bool pageEdited(int side) const;
    // The field as the record is to hold it.
    std::string fieldText(int position) const;
    void setFieldText(int position, const std::string& text);

    core::CardFile& Book;
    // The pages hold pointers to the records they show: no save merges one away.
    core::CardFile::MergeHold mergeHold_{Book};
    int16_t FirstIndex;
    int16_t FoundField = -1;
    std::optional<std::string> FoundText;
    // The search hit is selected after the next paint of the pages.
    bool hitWaitsForPaint_ = false;
    std::array<QWidget*, FieldControlCount> FieldControls{};
    std::array<QComboBox*, 2> TypeBoxes{};
    std::array<QComboBox*, 2> CategoryBoxes{};
    // The records the pages show, by identity: a write or a refused record moves
    // records within the book, so an index would name another record.
    std::array<const core::CardRecord*, 2> shownRecords_{};
    // Each field's text as the record held it, and as its control showed it then.
    std::array<std::string, FieldControlCount> storedTexts_{};
    std::array<QString, FieldControlCount> shownTexts_{};
    // What the last write met.
    bool refusedOnWrite_ = false;
    bool bookFullOnWrite_ = false;
    bool okRunning_ = false;
    bool programLeft_ = false;  // the program was left for another since the pages opened
    bool closed_ = false;
    BookWindowColors colors_;
    // Open() from the set-up on; nested pages give the outer ones back.
    std::optional<platform::PartBinding<DetailWindow>> openBinding_;
};

// Runs the detail pages of `book` at `index` modally over the main window; answers
// the dialog's result (1 when closed with "Table &of" or OK).
int RunDetailPages(QWidget* mainWindow, core::CardFile& book, int index);
// The same, opened on a search hit (Search from the table of contents).
int RunDetailPagesAtHit(QWidget* mainWindow, core::CardFile& book, int record, int field, const std::string& text);

}  // namespace book_ui
