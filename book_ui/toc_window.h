#pragma once
// The table of contents: the book as a two-page spread of 28 summary buttons, the only
// child of the main window. It owns the open book, saves everything when the close
// path calls closeBook (never when it is destroyed) and starts every tool-bar function.
#include <QColor>
#include <QString>
#include <functional>
#include <memory>

#include "book_ui/book_window_colors.h"
#include "platform/book_lock.h"
#include "platform/ui/child_window.h"
#include "platform/ui/shade_control.h"

class QAction;
class QMenu;

namespace core {
class BookKey;
class CardFile;
}

namespace program {
class BookReading;
}

namespace book_ui {

class BookAutosave;
class TocRecordPage;

class TocWindow : public platform::ChildWindow, public platform::ShadeColorProvider {
    Q_OBJECT
public:
    static constexpr int SpreadSize = 28;

    enum Command : int {
        IdPgDn = 110,
        IdPgUp = 111,
        IdSearch = 113,
        IdExit = 116,
        IdPrint = 117,
        IdAbout = 119,
        IdHelp = 121,
        IdFirst = 122,
        IdLast = 123,
        IdNew = 131,
        IdLoad = 137,
        IdSort = 139,
        IdColors = 147,
        IdFilters = 260,
        IdOptions = 267,
        IdPopupHelp = 146,
        IdPopupDelete = 148,
        IdPopupCopyUserName = 156,
        IdPopupCopyPassword = 157,
        IdLeftPageNumber = 270,
        IdRightPageNumber = 271,
    };
    // Labels of the window whose colours follow the scheme: headings, column titles and
    // page numbers.
    static constexpr int TitleLabels[] = {225, 226, 227, 228, 229, 230};

    // Starts on the book `reading` reads when given, else reads it itself.
    explicit TocWindow(QWidget* mainWindow, program::BookReading* reading = nullptr);
    ~TocWindow() override;

    void command(int id) override;
    void RefreshContents();
    void UpdateCaption();
    void ShowColumnTitles(int c1, int c2, int c3);
    void ShowPageNumbers();
    bool IsFirstSpread() const;
    bool IsLastSpread() const;
    // Back to the first spread, redrawn.
    void showFirstSpread();
    // The colours of the scheme taken anew (after the Colors dialog's OK).
    void takeColors();

    core::CardFile& book() { return *Book; }
    int16_t topIndex() const { return TopIndex; }
    // The main window became active.
    void takeActivation();
    // The lock on the book, taken before the window read it; held until the last save.
    void keepBookLock(platform::BookLock lock) { bookLock_ = std::move(lock); }
    // The whole book, records hidden by the filters too.
    void saveBook();
    // The book is encrypted under a new key; `previous` is the one it replaced.
    void encryptionChanged(const core::BookKey* previous);
    // The lock: every record and every text that came from one (the book, the hidden
    // records, the search, the pick lists, the summary buttons, the pop-up menu) wiped
    // and freed; the book's file holds them.
    void dropBook();
    // After the lock: the pick lists and the book read again with the key in force.
    void readBookAgain();
    // The close path's save: everything the user changed saved, in the shutdown order,
    // each failure told, and the book handed over. Nothing else saves at the close: a
    // window destroyed without it (a start cut short, a test) writes nothing.
    std::unique_ptr<core::CardFile> closeBook();
    // At start: the conflict copies beside the book, offered for a merge.
    void offerConflictCopies();
    // The spread that starts at `topIndex`, redrawn.
    void showSpread(int16_t topIndex);
    // The detail pages again at a record index (after the book was locked).
    void reopenDetailPages(int index) { OpenDetailAt(index); }

    std::optional<QColor> shadeColor(const platform::ShadeControl* shade) override;
    // The pop-up menu of a summary button, at a screen position.
    void showQuickMenu(int buttonId, const QPoint& screenPosition);
    // An arrow key, Home or End on a summary button: up and down within a page and on
    // to the spread before or after it at the page's edge, left and right to the same
    // row of the other page, Home and End to the book's first and last record.
    void moveFocus(int buttonId, int key);
    // The summary button that shows the record at `index`, the spread turned to it.
    void focusRecord(int index);

protected:
    void setupWindow() override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenDetailAt(int index);
    void runDetailWindow(const std::function<void()>& run);
    void deleteRecord();
    // User Name goes to the clipboard as it is, a password as a secret.
    void copyPopupField(int field);
    void LoadBook();
    // Records came into the book: saved soon, shown, learnt by the pick lists.
    void bookChanged();
    void sortBy(int16_t field);
    void showAbout();

    program::BookReading* reading_;  // until the window starts on the book
    platform::BookLock bookLock_;  // goes after the book's last save
    std::unique_ptr<core::CardFile> Book;
    std::unique_ptr<TocRecordPage> Page;
    int16_t TopIndex = 0;
    QString TitleText;
    int16_t PopupRecord = -1;
    // The summary button whose quick view was asked for last: what Delete deletes.
    int16_t LastRightClickedButton = 0;
    QMenu* QuickMenu = nullptr;
    QMenu* QuickViewMenu = nullptr;
    QMenu* SortMenu = nullptr;
    QAction* copyUserNameItem_ = nullptr;
    QAction* copyPasswordItem_ = nullptr;
    BookWindowColors colors_;
    bool closed_ = false;
    std::unique_ptr<BookAutosave> autosave_;
};

}  // namespace book_ui
