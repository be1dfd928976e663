#include "book_ui/detail_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <algorithm>
#include <memory>
#include <utility>

#include "appearance/color_scheme.h"
#include "appearance/ui/qt_color.h"
#include "book_ui/book_autosave.h"
#include "book_ui/field_combo_box.h"
#include "book_ui/hidden_password.h"
#include "book_ui/help_button.h"
#include "book_ui/main_window.h"
#include "book_ui/spine_control.h"
#include "core/card_file.h"
#include "core/card_record.h"
#include "core/ui/security_settings.h"
#include "entry_aids/pick_list.h"
#include "entry_aids/stored_date.h"
#include "entry_aids/ui/calendar_dialog.h"
#include "entry_aids/ui/date_edit.h"
#include "entry_aids/ui/field_edit.h"
#include "entry_aids/ui/generate_dialog.h"
#include "entry_aids/ui/lists_dialog.h"
#include "finding/filters.h"
#include "finding/ui/search_dialog.h"
#include "platform/ui/show_message.h"
#include "platform/ui/control_text.h"
#include "reports/ui/print_report.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/list_order.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/secret_clipboard.h"

namespace book_ui {

namespace {

constexpr int TypePosition = 2;
constexpr int CategoryPosition = 3;
constexpr int Password1Position = 5;
constexpr int BoxTextLimit = 4095;
constexpr int LearnTextLimit = 255;

// The control id of a field on a page: the left page has the even ids 204 to 222,
// the right page the odd ids 205 to 223.
int FieldId(int side, int field) { return DetailWindow::FirstFieldId + 2 * field + side; }

// The number of characters the user can type into a field.
int TextLimit(int field) { return static_cast<int>(core::FieldTextLimit(field)); }

// The first `limit` characters (not UTF-16 units) of a text.
QString LeftCharacters(const QString& text, int limit) {
    qsizetype units = 0;
    for (int characters = 0; units < text.size() && characters < limit; ++characters) {
        const bool pair =
            text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}


appearance::ColorPair SlotPair(appearance::ColorSlot text, appearance::ColorSlot background) {
    const appearance::ColorScheme& scheme = appearance::CurrentColorScheme();
    return {appearance::SlotColor(scheme, text), appearance::SlotColor(scheme, background)};
}

// Adds an item to a box's list at its place in list order; what the box's edit area
// shows stays as it was.
void AddSortedItem(QComboBox* box, const QString& item) {
    const QString shown = box->currentText();
    QStringList items;
    for (int at = 0; at < box->count(); ++at) items << box->itemText(at);
    box->insertItem(platform::ListOrderPosition(items, item), item);
    box->setEditText(shown);
}

}  // namespace

DetailWindow::DetailWindow(QWidget* mainWindow, core::CardFile& book, int index)
    : platform::Dialog(mainWindow, "DETAIL_DLG"),
      Book(book),
      FirstIndex(static_cast<int16_t>(std::clamp(index, 0, core::CardCollection::MaxCount))) {
    // The colours of the scheme as it is now; a change while the pages are open shows
    // the next time.
    colors_ = BookWindowColors::OfDetailPages();
}

DetailWindow::DetailWindow(QWidget* mainWindow, core::CardFile& book, int index, int foundField, std::string foundText)
    : DetailWindow(mainWindow, book, index) {
    FoundField = static_cast<int16_t>(foundField);
    FoundText = std::move(foundText);
}

DetailWindow::~DetailWindow() = default;

DetailWindow* DetailWindow::Open() { return platform::BoundPartIfAny<DetailWindow>(); }

void DetailWindow::setupWindow() {
    setAccessibleName("Detail Pages");
    CreateFieldControls();
    CreateButtons();
    takeColors();
    openBinding_.emplace(*this);

    // Opening: the left page always shows an even index.
    const bool rightRecord = FirstIndex % 2 != 0;
    if (rightRecord) --FirstIndex;
    ShowPages();
    CreateSpine(this);
    fillBoxes();
    if (parentWidget() != nullptr) parentWidget()->setEnabled(true);
    focusDate(rightRecord ? 1 : 0);
    // Activating the program again (from the task list, a click on the frame) reaches
    // the pages rather than the frame behind them: they take it as the frame passes it
    // on, unless a dialog of theirs is in front.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            programLeft_ = true;
        } else if (programLeft_) {
            programLeft_ = false;
            if (QApplication::activeModalWidget() == this) takeActivation();
        }
    });
}

void DetailWindow::CreateFieldControls() {
    const appearance::ColorPair title = SlotPair(appearance::DwTitleFieldText, appearance::DwTitleFieldBackground);
    const appearance::ColorPair other = SlotPair(appearance::DwOtherFieldsText, appearance::DwOtherFieldsBackground);
    for (int side = 0; side < 2; ++side) {
        for (int field = 0; field < PageFieldCount; ++field) {
            const int id = FieldId(side, field);
            // The right page explains itself with the help of its left counterpart.
            const std::string help = std::to_string(FieldId(0, field));
            QWidget* control = platform::FindControl(this, id);
            if (field == TypePosition || field == CategoryPosition) {
                FieldComboBox* box = FieldComboBox::ReplaceControl(this, id, help);
                if (box != nullptr) {
                    box->lineEdit()->setMaxLength(TextLimit(field));
                    // A typed text is stored as typed, never completed from the list.
                    box->setCompleter(nullptr);
                    (field == TypePosition ? TypeBoxes : CategoryBoxes)[static_cast<std::size_t>(side)] = box;
                }
                control = box;
            } else if (auto* date = qobject_cast<entry_aids::DateEdit*>(control)) {
                platform::SetHelpReference(date, help);
                date->fieldEdit()->takeColorPair(title);
                connect(date->fieldEdit(), &entry_aids::FieldEdit::lengthBecameShort, this,
                        [this] { fieldBecameShort(); });
            } else if (entry_aids::FieldEdit* edit = entry_aids::FieldEdit::Attach(control, TextLimit(field), help)) {
                edit->takeColorPair(field == core::LockedDestinationField ? title : other);
                connect(edit, &entry_aids::FieldEdit::lengthBecameShort, this, [this] { fieldBecameShort(); });
                if (field >= core::Password1Field && field <= core::Password3Field) {
                    platform::CopyAsSecret(qobject_cast<QLineEdit*>(control));
                    if (core::CurrentSecuritySettings().hidePasswords) HideUntilFocused(qobject_cast<QLineEdit*>(control));
                }
            } else {
                control = nullptr;
            }
            // The two pages hold the same fields; a listener is told which page.
            if (control != nullptr) control->setAccessibleDescription(side == 0 ? "left page" : "right page");
            FieldControls[static_cast<std::size_t>(side * PageFieldCount + field)] = control;
        }
    }
}

void DetailWindow::CreateButtons() {
    // Some buttons open another's help: the right page's those of their left
    // counterparts, the left "&Print" that of "P&rint".
    const std::pair<int, const char*> buttons[] = {
        {IdCalendarLeft, ""}, {IdCalendarRight, "142"}, {231, ""},           {232, "231"},        {233, "231"},
        {245, "231"},         {246, "231"},             {247, "231"},        {IdFirst, ""},       {IdPgUp, ""},
        {IdDeleteLeft, ""},   {IdPrintLeft, "118"},     {IdDeleteRight, "112"}, {IdPrintRight, ""}, {IdPgDn, ""},
        {IdLast, ""},         {IdSearch, ""},           {IdFindNext, ""},    {IdLists, ""},       {IdNew, ""},
        {IdTableOf, ""},
    };
    for (const auto& [id, reference] : buttons) MakeHelpButton(this, id, reference);
    // The buttons that show only a picture or a short word are named by what they do.
    control(IdPgUp)->setAccessibleName("Page Up");
    control(IdPgDn)->setAccessibleName("Page Down");
    control(IdTableOf)->setAccessibleName("Table of Contents");
    for (int side = 0; side < 2; ++side) {
        const QString page = side == 0 ? QStringLiteral(", left page") : QStringLiteral(", right page");
        for (int n = 0; n < 3; ++n) {
            control((side == 0 ? IdGenerateLeft : IdGenerateRight) + n)
                ->setAccessibleName("Generate Password " + QString::number(n + 1) + page);
        }
        control(side == 0 ? IdTodayLeft : IdTodayRight)->setAccessibleName("Today's Date" + page);
        control(side == 0 ? IdCalendarLeft : IdCalendarRight)->setAccessibleName("Calendar" + page);
        // Both pages have these two; the page tells them apart.
        for (int id : {side == 0 ? IdDeleteLeft : IdDeleteRight, side == 0 ? IdPrintLeft : IdPrintRight}) {
            control(id)->setAccessibleDescription(side == 0 ? "left page" : "right page");
        }
    }
    // The hidden buttons "&1" and "&2" take no mnemonics while hidden.
    auto* left = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_1), this);
    connect(left, &QShortcut::activated, this, [this] { command(IdTodayLeft); });
    auto* right = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_2), this);
    connect(right, &QShortcut::activated, this, [this] { command(IdTodayRight); });
}

void DetailWindow::takeColors() { colors_.applyTo(this); }

std::optional<QColor> DetailWindow::shadeColor(const platform::ShadeControl* shade) {
    return colors_.shadeColor(shade);
}

void DetailWindow::fillBoxes() {
    for (int list = 1; list <= entry_aids::PickListCount; ++list) {
        QStringList items;
        for (const std::string& item : entry_aids::PickListNumber(list).allItems) items << QString::fromStdString(item);
        // The boxes sort their lists as the platform's sorted drop-downs did, whatever
        // order the pick list keeps.
        items = platform::InListOrder(items);
        for (QComboBox* box : list == 1 ? TypeBoxes : CategoryBoxes) {
            if (box == nullptr) continue;
            // The first item added would otherwise replace the text the page shows.
            const QString shown = box->currentText();
            box->addItems(items);
            box->setEditText(shown);
        }
    }
}

QWidget* DetailWindow::fieldControl(int position) const {
    if (position < 0 || position >= FieldControlCount) return nullptr;
    return FieldControls[static_cast<std::size_t>(position)];
}

entry_aids::DateEdit* DetailWindow::dateField(int side) const {
    return qobject_cast<entry_aids::DateEdit*>(fieldControl(side * PageFieldCount + core::DateField));
}

bool DetailWindow::fieldEdited(int position) const {
    return platform::ControlText(fieldControl(position)) != shownTexts_[static_cast<std::size_t>(position)];
}

bool DetailWindow::pageEdited(int side) const {
    for (int field = 0; field < PageFieldCount; ++field) {
        if (fieldEdited(side * PageFieldCount + field)) return true;
    }
    return false;
}

std::string DetailWindow::fieldText(int position) const {
    // A field the user left alone gives back exactly what it was given: its line
    // breaks, a text longer than the field takes, a damaged Date.
    if (!fieldEdited(position)) return storedTexts_[static_cast<std::size_t>(position)];
    QWidget* control = fieldControl(position);
    const int limit = TextLimit(position % PageFieldCount);
    if (auto* date = qobject_cast<entry_aids::DateEdit*>(control)) {
        std::string stored = LeftCharacters(date->text(), limit).toStdString();
        entry_aids::DateToStorage(stored);
        return stored;
    }
    QString text = platform::ControlText(control);
    if (qobject_cast<QComboBox*>(control) != nullptr) text = LeftCharacters(text, BoxTextLimit);
    else if (qobject_cast<QLineEdit*>(control) != nullptr) text = LeftCharacters(text, limit);
    return text.toStdString();
}

void DetailWindow::setFieldText(int position, const std::string& text) {
    QWidget* control = fieldControl(position);
    const QString shown = QString::fromStdString(text);
    // A one-line field shows a stored text longer than it takes (only a data file can
    // hold one) whole; what the user types stays within the field's limit.
    const auto showWhole = [&shown](QLineEdit* line, int limit) {
        line->setMaxLength(std::max(limit, static_cast<int>(shown.size())));
        line->setText(shown);
        // A text wider than the field shows its start, as the field shows it when entered.
        line->setCursorPosition(0);
    };
    const int limit = TextLimit(position % PageFieldCount);
    if (auto* date = qobject_cast<entry_aids::DateEdit*>(control)) date->SetStoredDate(text);
    else if (auto* box = qobject_cast<QComboBox*>(control)) showWhole(box->lineEdit(), limit);
    else if (auto* line = qobject_cast<QLineEdit*>(control)) showWhole(line, limit);
    else if (auto* notes = qobject_cast<QPlainTextEdit*>(control)) notes->setPlainText(shown);
    storedTexts_[static_cast<std::size_t>(position)] = text;
    shownTexts_[static_cast<std::size_t>(position)] = platform::ControlText(control);
}

void DetailWindow::ShowPages() {
    const int count = Book.Records.Count();
    for (int side = 0; side < 2; ++side) {
        const int index = FirstIndex + side;
        const core::CardRecord* record = index >= 0 && index < count ? &std::as_const(Book.Records).At(index) : nullptr;
        shownRecords_[static_cast<std::size_t>(side)] = record;
        for (int field = 0; field < PageFieldCount; ++field) {
            setFieldText(side * PageFieldCount + field, record != nullptr ? record->Field(field) : std::string());
        }
    }
    UpdatePagingButtons();
    // The hit is selected as soon as the pages have been painted (paintEvent).
    hitWaitsForPaint_ = FoundText && FoundField < FieldControlCount;
    if (hitWaitsForPaint_) update();
    UpdatePageLabels();
}

void DetailWindow::printPage(int side) {
    // The page as it is shown, edits included.
    std::array<std::string, PageFieldCount> texts;
    for (int field = 0; field < PageFieldCount; ++field) {
        texts[static_cast<std::size_t>(field)] =
            platform::ControlText(fieldControl(side * PageFieldCount + field)).toStdString();
    }
    reports::PrintRecordPage(this, texts, Book.FileName);
}

void DetailWindow::showPagesFrom(int firstIndex) {
    FirstIndex = static_cast<int16_t>(firstIndex);
    ShowPages();
}

void DetailWindow::UpdatePagingButtons() {
    enableControl(IdPgUp, FirstIndex > 0);
    enableControl(IdPgDn, FirstIndex + 1 < Book.Records.Count());
    enableControl(IdFirst, true);
    enableControl(IdLast, true);
}

void DetailWindow::UpdatePageLabels() {
    setControlText(IdLeftPageLabel, QString::number(FirstIndex + 1).rightJustified(4, ' '));
    setControlText(IdRightPageLabel, QString::number(FirstIndex + 2).rightJustified(4, ' '));
    const QString of = QStringLiteral(" of ") + QString::number(std::max(Book.Records.Count(), FirstIndex + 2));
    control(IdLeftPageLabel)->setAccessibleName("page " + QString::number(FirstIndex + 1) + of);
    control(IdRightPageLabel)->setAccessibleName("page " + QString::number(FirstIndex + 2) + of);
}

void DetailWindow::paintEvent(QPaintEvent* event) {
    platform::Dialog::paintEvent(event);
    if (!hitWaitsForPaint_) return;
    hitWaitsForPaint_ = false;
    // After this paint has reached the screen.
    QMetaObject::invokeMethod(this, [this] {
        if (!FoundText) return;
        finding::SelectPendingHit(*this, FirstIndex, FoundField, *FoundText);
        FoundText.reset();
        FoundField = -1;
    }, Qt::QueuedConnection);
}

void DetailWindow::fieldBecameShort() {
    // Never disables: it only lets the user turn past a right record being typed in.
    if (!fieldText(core::DateField).empty() && !fieldText(PageFieldCount + core::DateField).empty()) {
        enableControl(IdPgDn, true);
    }
}

void DetailWindow::learnBoxValues() {
    const std::pair<QComboBox*, int> boxes[] = {
        {TypeBoxes[0], 1}, {CategoryBoxes[0], 2}, {TypeBoxes[1], 1}, {CategoryBoxes[1], 2}};
    for (const auto& [box, list] : boxes) {
        if (box == nullptr) continue;
        const QString text = LeftCharacters(box->currentText(), LearnTextLimit);
        if (entry_aids::LearnPickListValue(list, text.toStdString())) AddSortedItem(box, text);
    }
}

bool DetailWindow::AcceptRecord(core::CardRecord& record) {
    if (!record.Field(core::LockedDestinationField).empty()) {
        if (record.Fields[core::DateField].empty()) record.Fields[core::DateField] = entry_aids::TodayAsStoredDate();
        return true;
    }
    if (!record.Field(core::DateField).empty()) return false;
    for (std::size_t field = core::TypeField; field < record.Fields.size(); ++field) {
        if (!record.Fields[field].empty()) return false;
    }
    return true;
}

bool DetailWindow::WritePages() {
    // The pages' records are out of the book until both are back.
    BookAutosave::Hold writing;
    learnBoxValues();
    refusedOnWrite_ = false;
    bookFullOnWrite_ = false;
    // Right first, then left; each page's record leaves the book before it is refilled.
    std::array<std::unique_ptr<core::CardRecord>, 2> records;
    std::array<bool, 2> isNew{};
    std::array<bool, 2> onlyViewed{};
    for (int side = 1; side >= 0; --side) {
        const auto k = static_cast<std::size_t>(side);
        const int index = shownRecords_[k] != nullptr ? Book.IndexOfRecord(shownRecords_[k]) : -1;
        // A record that was only looked at stays in the book as it is stored.
        onlyViewed[k] = index >= 0 && !pageEdited(side);
        if (onlyViewed[k]) continue;
        isNew[k] = index < 0;
        if (index >= 0) {
            records[k] = Book.Records.Remove(index);
            records[k]->Fields.clear();
        } else {
            records[k] = Book.NewRecord(core::CardFieldCount);
        }
        shownRecords_[k] = nullptr;
    }
    if (!onlyViewed[0] || !onlyViewed[1]) BookAutosave::NoteChange();
    bool stored = true;
    for (int side = 0; side < 2; ++side) {
        const auto k = static_cast<std::size_t>(side);
        if (onlyViewed[k]) continue;
        std::unique_ptr<core::CardRecord>& record = records[k];
        for (int field = 0; field < PageFieldCount; ++field) {
            record->Fields.push_back(fieldText(side * PageFieldCount + field));
        }
        if (!AcceptRecord(*record)) {
            // Its text stays on the page; a later write makes it a new record.
            record.reset();
            refusedOnWrite_ = true;
            stored = false;
            continue;
        }
        const core::CardRecord* placed = record.get();
        // Records hidden by the filters keep their room in the book: they must find it
        // again when they return.
        const core::CardCollection* hidden = finding::HiddenRecords();
        const bool roomHeldByHidden = isNew[k] && hidden != nullptr &&
                                      Book.Records.Count() + hidden->Count() >= core::CardCollection::MaxCount;
        switch (roomHeldByHidden ? core::InsertResult::BookFull : Book.Insert(record)) {
            case core::InsertResult::Inserted: shownRecords_[k] = placed; break;
            case core::InsertResult::Discarded: break;
            case core::InsertResult::BookFull:
                // Only a new record meets a full book; its text stays on the page.
                core::ReportBookFull(platform::BoxesOwnedBy(platform::MainWindow()));
                record.reset();
                bookFullOnWrite_ = true;
                stored = false;
                break;
        }
    }
    return stored;
}

bool DetailWindow::ConfirmWritePages() {
    if (WritePages()) return true;
    // A full book keeps the user on the page with the text, except when the program
    // ends: the message said the record was not added.
    if (bookFullOnWrite_ && !MainWindow::Closing()) return false;
    if (!refusedOnWrite_) return true;
    platform::Beep();
    return platform::ShowMessage(this, "The Locked Destination field cannot be empty!\rDo you want to continue anyway?",
                                 "WARNING", platform::MessageIcon::Information,
                                 platform::MessageButtons::YesNo) == platform::MessageResult::Yes;
}

void DetailWindow::ClearPage(int side) {
    for (int field = 0; field < PageFieldCount; ++field) setFieldText(side * PageFieldCount + field, {});
}

void DetailWindow::focusDate(int side) {
    entry_aids::DateEdit* date = dateField(side);
    if (date == nullptr) return;
    date->setFocus(Qt::OtherFocusReason);
    // A field that keeps the focus gets no focus event to put its caret at the start.
    date->setCursorPosition(0);
    date->deselect();
}

void DetailWindow::takeActivation() { focusDate(0); }

void DetailWindow::turnTo(int16_t firstIndex, int focusSide) {
    FirstIndex = firstIndex;
    ShowPages();
    focusDate(focusSide);
}

void DetailWindow::OpenCalendar(int side) {
    entry_aids::ShowCalendar(this, [this, side](const std::string& storedDate) {
        if (entry_aids::DateEdit* date = dateField(side)) date->SetStoredDate(storedDate);
    });
    focusDate(side);
}

void DetailWindow::deleteRecord(int side) {
    if (platform::ShowMessage(this, "Are you sure that you want to Delete the item?", "CONFIRM",
                              platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
        return;
    }
    // The record the page shows, wherever a write has put it; a blank page is emptied.
    const core::CardRecord* shown = shownRecords_[static_cast<std::size_t>(side)];
    const int index = shown != nullptr ? Book.IndexOfRecord(shown) : -1;
    if (index >= 0) {
        Book.Records.Free(index);
        BookAutosave::NoteChange();
    } else {
        ClearPage(side);
    }
    ShowPages();
    focusDate(side);
}

void DetailWindow::command(int id) {
    switch (id) {
        case IdSearch: finding::SearchFromPages(*this, Book); return;
        case IdPrintLeft: printPage(0); return;
        case IdPrintRight: printPage(1); return;
        case IdFindNext: finding::FindNext(*this, Book); return;
        case IdFirst:
            if (ConfirmWritePages()) turnTo(0, 0);
            return;
        case IdPgUp:
            if (ConfirmWritePages()) turnTo(static_cast<int16_t>(std::max(0, FirstIndex - 2)), 0);
            return;
        case IdPgDn:
            if (ConfirmWritePages()) {
                const bool more = FirstIndex + 1 < Book.Records.Count();
                turnTo(static_cast<int16_t>(more ? FirstIndex + 2 : FirstIndex), 0);
            }
            return;
        case IdLast: {
            if (Book.Records.Count() == 0 || !ConfirmWritePages()) return;
            // The write may have emptied the book; the pages never go below index 0.
            const int last = std::max(0, Book.Records.Count() - 1);
            turnTo(static_cast<int16_t>(last - last % 2), last % 2);
            return;
        }
        case IdNew:
            if (ConfirmWritePages()) {
                const int count = Book.Records.Count();
                turnTo(static_cast<int16_t>(count - count % 2), count % 2);
            }
            return;
        case IdDeleteLeft: deleteRecord(0); return;
        case IdDeleteRight: deleteRecord(1); return;
        case IdTodayLeft:
        case IdTodayRight:
            if (entry_aids::DateEdit* date = dateField(id == IdTodayLeft ? 0 : 1)) {
                date->SetStoredDate(entry_aids::TodayAsStoredDate());
            }
            return;
        case IdCalendarLeft: OpenCalendar(0); return;
        case IdCalendarRight: OpenCalendar(1); return;
        case IdLists: entry_aids::ShowListsDialog(this, Book); return;
        case IdTableOf: okPressed(); return;
        default: break;
    }
    if ((id >= IdGenerateLeft && id < IdGenerateLeft + 3) || (id >= IdGenerateRight && id < IdGenerateRight + 3)) {
        const int side = id >= IdGenerateRight ? 1 : 0;
        const int n = id - (side == 0 ? IdGenerateLeft : IdGenerateRight);
        if (QWidget* password = fieldControl(side * PageFieldCount + Password1Position + n)) {
            entry_aids::GeneratePasswordFor(this, password);
        }
        return;
    }
    platform::Dialog::command(id);
}

void DetailWindow::okPressed() {
    if (closed_ || okRunning_) return;
    okRunning_ = true;
    bool close = ConfirmWritePages();
    // Every control agrees to close: the Date fields check their texts.
    for (int side = 0; close && side < 2; ++side) {
        if (entry_aids::DateEdit* date = dateField(side)) close = date->validate();
    }
    okRunning_ = false;
    if (!close) return;
    closed_ = true;
    learnBoxValues();
    endDialog(platform::IdOk);
}

void DetailWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter on a button is that button; anywhere else (a field that does not take
        // Enter itself) it is the OK command.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button != nullptr && button->isEnabled()) {
            button->click();
        } else {
            command(platform::IdOk);
        }
        return;
    }
    platform::Dialog::keyPressEvent(event);
}

void DetailWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        platform::ShowHelp(this, "133");
        return;
    }
    platform::Dialog::mousePressEvent(event);
}

void DetailWindow::closeEvent(QCloseEvent* event) {
    // The pages sit in the main window: closing them from the window manager (Alt+F4)
    // closes the program, which gives the pages their OK command first.
    event->ignore();
    if (auto* frame = qobject_cast<MainWindow*>(parentWidget())) frame->requestClose();
}

int RunDetailPages(QWidget* mainWindow, core::CardFile& book, int index) {
    DetailWindow pages(mainWindow, book, index);
    return pages.execute();
}

int RunDetailPagesAtHit(QWidget* mainWindow, core::CardFile& book, int record, int field, const std::string& text) {
    DetailWindow pages(mainWindow, book, record, field, text);
    return pages.execute();
}

}  // namespace book_ui
