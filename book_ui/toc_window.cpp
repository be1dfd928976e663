#include "book_ui/toc_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "appearance/color_scheme.h"
#include "appearance/ui/colors_dialog.h"
#include "appearance/ui/qt_color.h"
#include "book_ui/book_autosave.h"
#include "book_ui/book_import.h"
#include "book_ui/book_window_colors.h"
#include "book_ui/detail_window.h"
#include "book_ui/help_viewer.h"
#include "book_ui/main_window.h"
#include "book_ui/summary_button.h"
#include "book_ui/toc_record_page.h"
#include "book_ui/window_book_lock.h"
#include "core/book_options.h"
#include "core/card_file.h"
#include "core/card_record.h"
#include "core/record_wipe.h"
#include "core/ui/options_dialog.h"
#include "core/ui/security_settings.h"
#include "entry_aids/pick_list.h"
#include "entry_aids/stored_date.h"
#include "exchange/kdbx_sync_state.h"
#include "finding/filters.h"
#include "finding/sorting.h"
#include "finding/search.h"
#include "finding/ui/filters_dialog.h"
#include "finding/ui/search_dialog.h"
#include "finding/ui/sort_dialog.h"
#include "platform/file_outcome.h"
#include "platform/ui/show_message.h"
#include "reports/ui/print_report.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/modal_runs.h"
#include "platform/ui/secret_clipboard.h"
#include "program/book_start.h"

namespace book_ui {

namespace {

// The pop-up sort commands and the fields they stand for.
constexpr std::pair<int, int16_t> SortCommands[] = {{204, 0}, {206, 1}, {208, 2}, {210, 3},
                                                    {212, 4}, {214, 5}, {216, 8}};
// Matched to SortCommands by position, so an entry added, removed or moved in one table needs the
// same change in the other.
constexpr const char* SortCommandTexts[] = {"Date",      "Locked Destination", "Type",       "User Category",
                                            "User Name", "Password 1",         "Expiry Date"};

// A file saved at the close that kept its old contents: the user learns which and why
// (on standard error when nobody attends the close, see platform::BoxAnswers).
void TellIfNotWritten(const platform::FileOutcome& outcome) {
    if (!outcome.failed()) return;
    platform::ShowMessage(platform::MainWindow(), platform::Describe(outcome), "ERROR",
                          platform::MessageIcon::Exclamation);
}

}  // namespace

TocWindow::TocWindow(QWidget* mainWindow, program::BookReading* reading)
    : platform::ChildWindow(mainWindow, "BOOK_DLG"), reading_(reading) {
    // The first spread and the window's colours.
    TopIndex = 0;
    colors_ = BookWindowColors::OfTableOfContents();
}

void TocWindow::setupWindow() {
    // The record page with the summary buttons and the help buttons, before the book:
    // their controls exist while the book is read on its thread.
    Page = std::make_unique<TocRecordPage>(this);
    Page->Build();
    // The pick lists, the book and its load, the search, the pick lists learning the
    // book's values. The book's messages were told as it was read; the window program
    // is silent about the pick lists, which start empty when their files cannot be read.
    Book = (reading_ != nullptr ? reading_->finish() : program::StartBook()).book;
    reading_ = nullptr;
    autosave_ = std::make_unique<BookAutosave>([this] { saveBook(); });
    // The pop-up menu of the summary buttons.
    QuickMenu = new QMenu(this);
    QuickViewMenu = QuickMenu->addMenu("Quick Record View");
    copyUserNameItem_ = QuickMenu->addAction("Copy &User Name", this, [this] { command(IdPopupCopyUserName); });
    copyPasswordItem_ = QuickMenu->addAction("Copy &Password", this, [this] { command(IdPopupCopyPassword); });
    platform::SetHelpReference(copyUserNameItem_, std::to_string(IdPopupCopyUserName));
    platform::SetHelpReference(copyPasswordItem_, std::to_string(IdPopupCopyPassword));
    platform::SetMenuHelp(QuickMenu, parentWidget());
    SortMenu = QuickMenu->addMenu("Sort Records By");
    for (std::size_t i = 0; i < std::size(SortCommands); ++i) {
        const int16_t field = SortCommands[i].second;
        SortMenu->addAction(SortCommandTexts[i], this, [this, field] { sortBy(field); });
    }
    QuickMenu->addAction("Delete Record", this, [this] { command(IdPopupDelete); });
    QuickMenu->addAction("Help", this, [this] { command(IdPopupHelp); });

    // Named for a listener by what they do, not by their short words.
    control(IdPgUp)->setAccessibleName("Page Up");
    control(IdPgDn)->setAccessibleName("Page Down");

    // Set-up 1 to 3: the caption, the spine, the column titles.
    TitleText = parentWidget() != nullptr ? parentWidget()->windowTitle() : QString();
    UpdateCaption();
    Page->createSpine();
    const auto& columns = core::CurrentOptions().ColumnFieldsOption;
    ShowColumnTitles(columns[0], columns[1], columns[2]);
    takeColors();
}

TocWindow::~TocWindow() = default;

std::unique_ptr<core::CardFile> TocWindow::closeBook() {
    // The saves below are the last; none may start in between.
    autosave_.reset();
    delete QuickMenu;
    QuickMenu = nullptr;
    if (closed_) return nullptr;
    closed_ = true;
    // Everything the user changed is saved here, in this order; a file that cannot be
    // written keeps its old contents, and the user is told.
    TellIfNotWritten(core::SaveOptions());
    TellIfNotWritten(appearance::SaveColorScheme());
    if (Book) finding::RestoreHiddenRecords(*Book, platform::BoxesOwnedBy(platform::MainWindow()));
    for (const platform::FileOutcome& outcome : entry_aids::SavePickLists()) TellIfNotWritten(outcome);
    hide();
    Page.reset();
    // The book's failure has its own box, which names the reason too.
    if (Book) platform::PresentFailure(Book->Save(core::BookPassword()));
    return std::move(Book);
}

void TocWindow::command(int id) {
    for (const auto& [sortCommand, field] : SortCommands) {
        if (id == sortCommand) {
            sortBy(field);
            return;
        }
    }
    if (id >= TocRecordPage::FirstButton && id < TocRecordPage::FirstButton + SpreadSize) {
        int index = TopIndex + (id - TocRecordPage::FirstButton);
        if (index > Book->Records.Count()) index = Book->Records.Count();
        OpenDetailAt(index);
        return;
    }
    switch (id) {
        case IdPgDn:
            if (IsLastSpread()) return;
            TopIndex = static_cast<int16_t>(TopIndex + SpreadSize);
            RefreshContents();
            return;
        case IdPgUp:
            if (TopIndex < SpreadSize) return;
            TopIndex = static_cast<int16_t>(TopIndex - SpreadSize);
            RefreshContents();
            return;
        case IdFirst:
            TopIndex = 0;
            RefreshContents();
            return;
        case IdLast: {
            const int last = Book->Records.Count() - 1;
            TopIndex = static_cast<int16_t>(std::max(0, last - last % SpreadSize));
            RefreshContents();
            return;
        }
        case IdNew: OpenDetailAt(Book->Records.Count()); return;
        case IdLoad: LoadBook(); return;
        case IdExit:
            if (auto* frame = qobject_cast<MainWindow*>(parentWidget())) frame->requestClose();
            return;
        case IdAbout: showAbout(); return;
        case IdHelp: OpenHelpFile(this); return;
        case IdPrint: reports::PrintBook(this, *Book); return;
        case IdSearch:
            if (auto hit = finding::SearchFromContents(this, *Book)) {
                runDetailWindow([&] {
                    RunDetailPagesAtHit(parentWidget(), *Book, hit->record, hit->field,
                                        finding::CurrentSearch().SearchText);
                });
            }
            return;
        case IdSort:
            if (finding::ShowSortDialog(this, *Book)) {
                autosave_->bookChanged();
                showFirstSpread();
            }
            return;
        case IdFilters:
            if (finding::ShowFiltersDialog(this, *Book)) {
                autosave_->bookChanged();
                showFirstSpread();
            }
            return;
        case IdOptions:
            core::ShowOptionsDialog(this, {[this](int c1, int c2, int c3) { ShowColumnTitles(c1, c2, c3); },
                                           [this] { showFirstSpread(); },
                                           [this](const core::BookKey* previous) { encryptionChanged(previous); }});
            return;
        case IdColors:
            appearance::ShowColorsDialog(this, [this] {
                takeColors();
                Page->ShowRecords(*Book, TopIndex);
            });
            return;
        case IdPopupDelete: deleteRecord(); return;
        case IdPopupCopyUserName: copyPopupField(core::UserNameField); return;
        case IdPopupCopyPassword: copyPopupField(core::Password1Field); return;
        case IdPopupHelp: platform::ShowHelp(parentWidget(), "160"); return;
        default: return;
    }
}

void TocWindow::RefreshContents() {
    Page->ClearControls();
    // Catches a book that has shrunk below the current spread. It must precede the calls below,
    // which all depend on TopIndex. A TopIndex equal to the count passes; deleteRecord() steps
    // back itself in that case.
    if (TopIndex > Book->Records.Count()) TopIndex = 0;
    Page->ShowRecords(*Book, TopIndex);
    enableControl(IdPgUp, !IsFirstSpread());
    enableControl(IdPgDn, !IsLastSpread());
    Page->FocusFirstControl();
    ShowPageNumbers();
}

void TocWindow::UpdateCaption() {
    QWidget* frame = parentWidget();
    if (frame == nullptr) return;
    QString caption = TitleText + " - " + QString::fromStdString(Book->FileName);
    // The caption is cut to 128 characters, so a long file name loses its end.
    frame->setWindowTitle(caption.left(128));
}

void TocWindow::ShowColumnTitles(int c1, int c2, int c3) {
    // The labels come in pairs, one for each page of the spread: 225 and 226 take the first
    // column's title, 227 and 228 the second's, 229 and 230 the third's.
    const int fields[] = {c1, c1, c2, c2, c3, c3};
    for (std::size_t i = 0; i < std::size(TitleLabels); ++i) {
        setControlText(TitleLabels[i], QString::fromStdString(core::FieldName(fields[i])));
    }
}

void TocWindow::ShowPageNumbers() {
    const int n = TopIndex / SpreadSize;
    setControlText(IdLeftPageNumber, QString::number(2 * n + 1).rightJustified(4, ' '));
    setControlText(IdRightPageNumber, QString::number(2 * n + 2).rightJustified(4, ' '));
    // A listener hears where the page lies in the book.
    const int spreads = std::max(1, (Book->Records.Count() + SpreadSize - 1) / SpreadSize);
    const QString of = QStringLiteral(" of ") + QString::number(2 * spreads);
    control(IdLeftPageNumber)->setAccessibleName("page " + QString::number(2 * n + 1) + of);
    control(IdRightPageNumber)->setAccessibleName("page " + QString::number(2 * n + 2) + of);
}

bool TocWindow::IsFirstSpread() const { return TopIndex == 0; }

// With 56 records the spread at 28 is the last, since 28 + 28 reaches the count. An empty book is
// on its first and last spread at once, which disables both paging controls.
bool TocWindow::IsLastSpread() const { return TopIndex + SpreadSize >= Book->Records.Count(); }

void TocWindow::showFirstSpread() { showSpread(0); }

void TocWindow::showSpread(int16_t topIndex) {
    TopIndex = topIndex;
    RefreshContents();
}

void TocWindow::takeColors() {
    colors_ = BookWindowColors::OfTableOfContents();
    colors_.applyTo(this);
    Page->takeButtonColors();
    update();
}

void TocWindow::takeActivation() {
    // runDetailWindow() disables this window while the detail pages run, so a disabled state means
    // the activation belongs to them.
    if (isEnabled()) {
        // As a dialog does, the window hands the focus on to the control that had it
        // (the summary button focused when the pages closed); taking it itself would
        // leave no button focused for Space and Enter.
        QWidget* last = focusWidget();
        if (last != nullptr && last != this && isAncestorOf(last)) last->setFocus(Qt::ActiveWindowFocusReason);
        else setFocus();
    } else if (DetailWindow* pages = DetailWindow::Open()) {
        pages->takeActivation();
    }
}

std::optional<QColor> TocWindow::shadeColor(const platform::ShadeControl* shade) {
    return colors_.shadeColor(shade);
}

void TocWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        platform::ShowHelp(this, "134");
        return;
    }
    platform::ChildWindow::mousePressEvent(event);
}

void TocWindow::keyPressEvent(QKeyEvent* event) {
    // Esc does nothing here; everything else is the ordinary key handling.
    if (event->key() == Qt::Key_Escape) return;
    platform::ChildWindow::keyPressEvent(event);
}

void TocWindow::OpenDetailAt(int index) {
    runDetailWindow([&] { RunDetailPages(parentWidget(), *Book, index); });
}

void TocWindow::runDetailWindow(const std::function<void()>& run) {
    // The table of contents hides while the detail pages run over the main window.
    setEnabled(false);
    hide();
    // Has to return only once the pages are closed, since the window reappears right after it.
    run();
    show();
    // Enabled before the refresh, because RefreshContents() focuses a button and a disabled
    // window's controls cannot take the focus.
    setEnabled(true);
    RefreshContents();
}

void TocWindow::showQuickMenu(int buttonId, const QPoint& screenPosition) {
    LastRightClickedButton = static_cast<int16_t>(buttonId);
    const int index = TopIndex + buttonId - TocRecordPage::FirstButton;
    if (index < 0 || index >= Book->Records.Count()) return;
    PopupRecord = static_cast<int16_t>(index);
    QuickViewMenu->clear();
    const core::CardRecord& record = std::as_const(Book->Records).At(index);
    const bool hidden = core::CurrentSecuritySettings().hidePasswords;
    for (int field = 0; field <= core::ExpiryField; ++field) {
        std::string text = record.Field(field);
        if (field == core::DateField) entry_aids::DateToDisplay(text);
        if (hidden && !text.empty() && field >= core::Password1Field && field <= core::Password3Field) {
            text = HiddenPasswordText;
        }
        if (text.empty()) text.assign(1, ' ');
        QuickViewMenu->addAction(QString::fromStdString(text));
    }
    copyUserNameItem_->setEnabled(!record.Field(core::UserNameField).empty());
    copyPasswordItem_->setEnabled(!record.Field(core::Password1Field).empty());
    // A menu that would open once the program closes answers as dismissed.
    if (!platform::ModalRunsBarred()) QuickMenu->exec(screenPosition);
}

void TocWindow::moveFocus(int buttonId, int key) {
    const int k = buttonId - TocRecordPage::FirstButton;
    const int count = Book->Records.Count();
    if (k < 0 || k >= SpreadSize || count == 0) return;
    const int per = TocRecordPage::ButtonsPerPage;
    int index = TopIndex + k;
    switch (key) {
        case Qt::Key_Up: --index; break;
        case Qt::Key_Down: ++index; break;
        case Qt::Key_Left: index = k >= per ? index - per : -1; break;
        case Qt::Key_Right: index = k < per ? index + per : -1; break;
        case Qt::Key_Home: index = 0; break;
        case Qt::Key_End: index = count - 1; break;
        default: return;
    }
    // Left and Right stay on the spread; the other keys stop at the book's ends.
    if (index < 0 || index >= count) return;
    focusRecord(index);
}

void TocWindow::focusRecord(int index) {
    const int top = index - index % SpreadSize;
    if (top != TopIndex) showSpread(static_cast<int16_t>(top));
    if (QWidget* button = control(TocRecordPage::FirstButton + index - TopIndex)) button->setFocus(Qt::TabFocusReason);
}

void TocWindow::copyPopupField(int field) {
    if (PopupRecord < 0 || PopupRecord >= Book->Records.Count()) return;
    const QString text = QString::fromStdString(std::as_const(Book->Records).At(PopupRecord).Field(field));
    if (text.isEmpty()) return;
    if (field == core::UserNameField) platform::ProgramClipboard().copyText(text);
    else platform::ProgramClipboard().copySecret(text);
}

void TocWindow::deleteRecord() {
    const int index = TopIndex + LastRightClickedButton - TocRecordPage::FirstButton;
    const int count = Book->Records.Count();
    if (index < 0 || index >= count) return;
    if (platform::ShowMessage(this, "Are you sure that you want to Delete the item?", "CONFIRM",
                              platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
        return;
    }
    // Steps back when the only record of the last spread goes, which would otherwise leave a blank
    // spread. With 29 records and TopIndex 28, deleting index 28 moves to TopIndex 0. The count
    // was taken before the deletion.
    if (index == TopIndex && TopIndex != 0 && index == count - 1) {
        TopIndex = static_cast<int16_t>(TopIndex - SpreadSize);
    }
    Book->Records.Free(index);
    autosave_->bookChanged();
    RefreshContents();
}

void TocWindow::LoadBook() {
    if (finding::HasHiddenRecords()) {
        finding::RestoreHiddenRecords(*Book, platform::BoxesOwnedBy(platform::MainWindow()));
        RefreshContents();
        // Records that found no room stay hidden; they belong to this book, not the next.
        if (finding::HasHiddenRecords()) return;
    }
    QFileDialog dialog(this, "Open", QString());
    dialog.setNameFilters({"*.dat", "KeePass databases (*.kdbx)", "CSV exports (*.csv)"});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("dat");
    dialog.setObjectName("FILE_OPEN");
    QString chosen;
    if (platform::RunModal(dialog, "FILE_OPEN") == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().front();
    }
    const LoadKind kind = chosen.isEmpty() ? LoadKind::Book : KindOfFile(chosen.toStdString());
    if (kind != LoadKind::Book) {
        // The records come into this book; the book stays the same.
        if (ImportIntoBook(this, *Book, chosen.toStdString(), kind)) bookChanged();
        return;
    }
    if (!chosen.isEmpty()) {
        // The book is empty, or another, until it is open.
        BookAutosave::Hold opening;
        saveBook();
        const std::string name = chosen.toStdString();
        // Another book is read under its own lock; the one left stays held until then.
        platform::BookLock next;
        const bool sameBook = platform::BookLockPathBeside(name) == platform::BookLockPathBeside(Book->FileName);
        const PasswordAskedFirst asked(name);
        if (!sameBook && TakeWindowBookLock(next, name, platform::MainWindow(), "It was not loaded.") !=
                             BookLockAnswer::Held) {
            entry_aids::MergePickListsFromBook(*Book);
            return;
        }
        Book->Records.TakeAll();
        // What the new file came to was told as it was read.
        static_cast<void>(Book->OpenBook(name));
        if (!sameBook && Book->FileName == name) bookLock_ = std::move(next);
        TopIndex = 0;
        RefreshContents();
        UpdateCaption();
    }
    entry_aids::MergePickListsFromBook(*Book);
}

void TocWindow::sortBy(int16_t field) {
    finding::ApplySortField(*Book, field);
    autosave_->bookChanged();
    // Sorting changes which records stand at TopIndex, so the view starts again from the first
    // spread.
    showFirstSpread();
}

void TocWindow::offerConflictCopies() {
    if (MainWindow::Closing()) return;
    if (OfferConflictCopies(this, *Book, finding::HiddenRecords())) bookChanged();
}

void TocWindow::bookChanged() {
    autosave_->bookChanged();
    RefreshContents();
    entry_aids::MergePickListsFromBook(*Book);
}

void TocWindow::saveBook() {
    const platform::FileOutcome saved = Book->Save(core::BookPassword(), {}, finding::HiddenRecords());
    platform::PresentFailure(saved);
    // Lists written before the book had a password are sealed at its first encrypted
    // save; the window program is silent about the lists, as at exit.
    if (!saved.failed()) static_cast<void>(entry_aids::SealReadablePickLists());
    // Another machine's records came in, or some of ours went out.
    if (!Book->Merged()) return;
    TopIndex = static_cast<int16_t>(std::min<int>(TopIndex, std::max(0, Book->Records.Count() - 1) / SpreadSize * SpreadSize));
    RefreshContents();
    entry_aids::MergePickListsFromBook(*Book);
}

void TocWindow::encryptionChanged(const core::BookKey* previous) {
    // No earlier password may open anything in the folder: the book, its backup and the
    // lists are written under the new key now.
    saveBook();
    platform::PresentFailure(Book->EncryptBackup(core::BookPassword(), previous));
    // A list not written keeps the file it had, which its next save replaces.
    static_cast<void>(entry_aids::SavePickLists());
    if (!exchange::ForgetKdbxSyncState(Book->FileName)) {
        platform::ShowMessage(this, "The KeePass sync state \"" + exchange::KdbxSyncStatePath(Book->FileName) +
                                        "\" could not be removed: " + std::strerror(errno) +
                                        ". Delete it before the next sync.",
                              "PASSWORD", platform::MessageIcon::Exclamation);
    }
}

void TocWindow::dropBook() {
    for (QAction* action : QuickViewMenu->actions()) {
        // Taken from the action, the text is ours alone, and its buffer is wiped in place.
        QString text = action->text();
        action->setText(QString());
        std::fill(text.begin(), text.end(), QChar());
    }
    QuickViewMenu->clear();
    PopupRecord = -1;
    finding::DropHiddenRecords();
    core::WipeText(finding::CurrentSearch().SearchText);
    finding::ResetSearch();
    entry_aids::WipePickLists();
    core::WipeRecords(Book->Records);
    TopIndex = 0;
    Page->ShowRecords(*Book, 0);
}

void TocWindow::readBookAgain() {
    // The lists start empty when their files cannot be read, as at start; the book's
    // messages were told as it was read.
    static_cast<void>(entry_aids::LoadPickLists());
    static_cast<void>(Book->Reload());
    finding::ResetSearch();
    entry_aids::MergePickListsFromBook(*Book);
}

void TocWindow::showAbout() {
    platform::Dialog about(this, "ABOUT_DLG");
    about.execute();
}

}  // namespace book_ui
