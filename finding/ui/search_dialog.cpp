#include "finding/ui/search_dialog.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

#include "core/card_file.h"
#include "finding/canonical_text.h"
#include "platform/state_binding.h"
#include "platform/ui/dialog.h"
#include "platform/ui/show_message.h"

namespace finding {

namespace {

class SearchDialog : public platform::Dialog {
public:
    explicit SearchDialog(QWidget* owner) : platform::Dialog(owner, "SEARCH_DLG") {}

    SearchRequest request;

protected:
    void setupWindow() override {
        setControlText(SearchTextEdit, QString::fromStdString(CurrentSearch().SearchText));
        setChecked(AllFieldsButton, true);
    }

    // Fills the request before the base handler runs, so that AskForSearch finds it complete after
    // execute. Notes is the scope whenever neither other button is checked.
    void okPressed() override {
        request.text = controlText(SearchTextEdit).toStdString();
        if (isChecked(AllFieldsButton)) request.scope = Scope::AllFields;
        else if (isChecked(LockedDestinationButton)) request.scope = Scope::LockedDestination;
        else request.scope = Scope::Notes;
        platform::Dialog::okPressed();
    }
};

// A multi-line edit holds a stored line break "\r\n" as one character.
int ShownOffset(const QWidget* control, const std::string& stored, int position) {
    int offset = CharacterOffset(stored, position);
    if (qobject_cast<const QPlainTextEdit*>(control) == nullptr) return offset;
    // The position counts bytes of the stored text; a negative one gives an empty prefix and no
    // correction. For "a\r\nb" and position 3 the prefix holds one pair, so a character offset of
    // 3 drops to 2, where "a\nb" shows the b.
    const std::string before = stored.substr(0, static_cast<std::size_t>(std::max(position, 0)));
    for (std::size_t at = before.find("\r\n"); at != std::string::npos; at = before.find("\r\n", at + 2)) --offset;
    return offset;
}

// The character offset in `text` of byte `position` of its UTF-8 form.
int ShownCharacters(const QString& text, std::size_t position) {
    return CharacterOffset(text.toStdString(), static_cast<int>(position));
}

// The byte of the UTF-8 form of `text` where its character `offset` starts.
std::size_t ShownByte(const QString& text, int offset) {
    return static_cast<std::size_t>(text.left(std::max(offset, 0)).toUtf8().size());
}

// Selects the first match of `find` (canonical, folded) at or after character `from`,
// by the search's own comparison, so that a hit in either form of an accent is the one
// selected.
void Select(QWidget* control, const std::string& find, int from) {
    if (find.empty()) return;
    auto line = qobject_cast<QLineEdit*>(control);
    auto multiLine = qobject_cast<QPlainTextEdit*>(control);
    const QString shown = line != nullptr ? line->text() : multiLine != nullptr ? multiLine->toPlainText() : QString();
    const std::string utf8 = shown.toStdString();
    const std::optional<TextMatch> match = FindCanonical(utf8, ShownByte(shown, from), find);
    if (!match) return;
    const int at = ShownCharacters(shown, match->position);
    const int end = ShownCharacters(shown, match->position + match->length);
    if (line != nullptr) {
        line->setSelection(at, end - at);
    } else if (multiLine != nullptr) {
        QTextCursor cursor = multiLine->textCursor();
        cursor.setPosition(at);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        multiLine->setTextCursor(cursor);
    }
}

// A window that is not active yet (a dialog over it has just closed) gives the focus
// to its control only when it becomes active, and a field edit then puts the caret at
// the start. The selection waits for that focus and follows it. Any other focus first
// (the user clicked into the field) drops it, and so does a newer selection.
class PendingSelection : public QObject {
public:
    static void Replace(QWidget* control, std::function<void()> select) {
        // At most one waits, so the bindings come and go in order.
        delete platform::BoundPartIfAny<PendingSelection>();
        new PendingSelection(control, std::move(select));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != QEvent::FocusIn) return false;
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
            // Queued, so that it runs after the control has handled this focus event and placed
            // its caret. The call has the control as context and its own copy of select_, so it
            // outlives this object but is dropped if the control is destroyed.
            QMetaObject::invokeMethod(parent(), select_, Qt::QueuedConnection);
        }
        deleteLater();
        return false;
    }

private:
    PendingSelection(QWidget* control, std::function<void()> select)
        : QObject(control), select_(std::move(select)) {
        control->installEventFilter(this);
    }

    std::function<void()> select_;
    platform::PartBinding<PendingSelection> binding_{*this};
};

}  // namespace

std::optional<SearchRequest> AskForSearch(QWidget* owner) {
    SearchDialog dialog(owner);
    if (dialog.execute() != platform::IdOk) return std::nullopt;
    return dialog.request;
}

std::optional<SearchHit> SearchFromContents(QWidget* owner, const core::CardFile& book) {
    std::optional<SearchRequest> request = AskForSearch(owner);
    if (!request) return std::nullopt;
    return SearchFromContentsWith(platform::BoxesOwnedBy(owner), book, request->text, request->scope);
}

void SearchFromPages(SearchablePages& pages, const core::CardFile& book) {
    std::optional<SearchRequest> request = AskForSearch(pages.pagesWindow());
    if (!request) return;
    TakePagesSearchText(request->text);
    SearchPages(pages, book, request->text, request->scope);
}

void FindNext(SearchablePages& pages, const core::CardFile& book) {
    const SearchState& state = CurrentSearch();
    SearchPages(pages, book, std::string(state.SearchText), state.SearchScope);
}

void SearchPages(SearchablePages& pages, const core::CardFile& book, const std::string& text, Scope scope) {
    QWidget* owner = pages.pagesWindow();
    // The text is checked first, so a refused text writes nothing back; the pages are written
    // before SearchBook, so that it sees what the user has just typed.
    if (!CheckSearchText(platform::BoxesOwnedBy(owner), text)) return;
    if (!pages.ConfirmWritePages()) return;
    std::optional<SearchHit> hit = SearchBook(platform::BoxesOwnedBy(owner), book, text, scope);
    if (!hit) return;

    const std::string stored = book.Records.At(hit->record).Field(hit->field);
    const int firstIndex = FirstIndexShowing(hit->record);
    pages.showPagesFrom(firstIndex);
    QWidget* control = pages.pageFieldControl(HitControlPosition(firstIndex, hit->field));
    SearchState& state = CurrentSearch();
    // SearchPosition must still be that of the hit here; moving it on first would make the
    // selection skip this occurrence.
    SelectFoundText(control, text, ShownOffset(control, stored, state.SearchPosition));
    ++state.SearchPosition;
}

void SelectPendingHit(SearchablePages& pages, int firstIndex, int foundField, const std::string& foundText) {
    SelectFoundText(pages.pageFieldControl(HitControlPosition(firstIndex, foundField)), foundText);
    ++CurrentSearch().SearchPosition;
}

void SelectFoundText(QWidget* fieldControl, const std::string& text, int from) {
    if (fieldControl == nullptr) return;
    fieldControl->setFocus(Qt::OtherFocusReason);
    if (qobject_cast<QLineEdit*>(fieldControl) == nullptr && qobject_cast<QPlainTextEdit*>(fieldControl) == nullptr) {
        return;
    }
    auto select = [fieldControl, find = CanonicalFolded(text), from] {
        Select(fieldControl, find, from);
    };
    if (fieldControl->hasFocus()) select();
    else PendingSelection::Replace(fieldControl, select);
}

}  // namespace finding
