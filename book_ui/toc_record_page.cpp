/*
 * Fills the summary buttons of a spread with records and passes their signals on to the window.
 * CreateControls gathers the buttons in id order, and ShowRecords and takeButtonColors walk that
 * list, so it has to run first. The position in the list decides the record: button k shows record
 * firstIndex + k. Each button gets its text twice, as columns to paint and as one whole text, and
 * both mask passwords by the setting in force at that moment.
 */
#include "book_ui/toc_record_page.h"

#include <QStringList>
#include <array>

#include "appearance/color_scheme.h"
#include "book_ui/help_button.h"
#include "book_ui/spine_control.h"
#include "book_ui/summary_button.h"
#include "book_ui/toc_window.h"
#include "core/book_options.h"
#include "core/card_file.h"
#include "core/card_record.h"
#include "core/ui/security_settings.h"
#include "entry_aids/stored_date.h"
#include "platform/ui/control_id.h"

namespace book_ui {

namespace {

// Width and alignment of the three columns; only the first brings its own colour.
constexpr int16_t ColumnWidths[3] = {110, 80, 70};
constexpr uint8_t LeftAligned = 1;

// A password column while the pages hide passwords.
bool HiddenColumn(int field) {
    // The range test relies on the password fields having consecutive numbers.
    return core::CurrentSecuritySettings().hidePasswords && field >= core::Password1Field &&
           field <= core::Password3Field;
}

// The text of a field in column `column` (0 to 2) of a summary button.
std::string ColumnText(const core::CardRecord& record, int field, int column) {
    std::string text = record.Field(field);
    // The mask is the same whatever the password's length; an empty password gets none, so the
    // column still tells whether one is stored.
    if (!text.empty() && HiddenColumn(field)) text = std::string(HiddenPasswordText);
    // The first column returns before the date conversion, so a date chosen for it appears as
    // stored. WholeText makes the same distinction.
    if (column == 0) return text.empty() ? std::string(" ") : text;
    if (field == core::DateField) entry_aids::DateToDisplay(text);
    return text;
}

// The button's whole text as a listener hears it: the three shown fields in full.
QString WholeText(const core::CardRecord& record, const std::array<int16_t, 3>& fields) {
    QStringList parts;
    for (int column = 0; column < 3; ++column) {
        const int field = fields[static_cast<std::size_t>(column)];
        std::string text = record.Field(field);
        if (column > 0 && field == core::DateField) entry_aids::DateToDisplay(text);
        if (text.empty()) parts << QStringLiteral("empty");
        else if (HiddenColumn(field)) parts << QStringLiteral("hidden");
        else parts << QString::fromStdString(text);
    }
    // A user name "ann", a hidden password and a blank third field give "ann, hidden, empty".
    return parts.join(", ");
}

}  // namespace

TocRecordPage::TocRecordPage(TocWindow* owner) : RecordPage(owner), toc_(owner) {}

void TocRecordPage::CreateControls() {
    for (int k = 0; k < ButtonCount; ++k) {
        auto* button = qobject_cast<SummaryButton*>(platform::FindControl(Owner, FirstButton + k));
        if (button == nullptr) continue;
        // All the buttons share the first one's help entry, 160, in place of their own ids.
        button->setHelpReference(std::to_string(FirstButton));
        button->setQuickView(true);
        QObject::connect(button, &SummaryButton::quickViewRequested, toc_,
                         [this](int id, QPoint position) { toc_->showQuickMenu(id, position); });
        QObject::connect(button, &SummaryButton::moveRequested, toc_,
                         [this](int id, int key) { toc_->moveFocus(id, key); });
        // The window works out a record from the button's id, ShowRecords from the place in this
        // list; the two agree as long as the list has no gaps.
        Controls.push_back(button);
    }
}

void TocRecordPage::CreateExtraControls() {
    for (int id : {116, 121, 119, 113, 139, 110, 111, 122, 123, 131, 137, 117, 267, 260, 147}) {
        MakeHelpButton(Owner, id);
    }
}

void TocRecordPage::ShowRecords(const core::CardFile& book, int firstIndex) {
    const auto& fields = core::CurrentOptions().ColumnFieldsOption;
    // This colour goes into the columns themselves, so after a change of scheme takeButtonColors
    // is not enough: the records have to be shown again.
    const appearance::ColorValue firstColor =
        appearance::SlotColor(appearance::CurrentColorScheme(), appearance::TocSummaryButtonText);
    for (std::size_t k = 0; k < Controls.size(); ++k) {
        auto* button = static_cast<SummaryButton*>(Controls[k]);
        const int index = firstIndex + static_cast<int>(k);
        // With 30 records and firstIndex 28, buttons 0 and 1 show records 28 and 29, and buttons 2
        // to 27 are blanked, which also removes what they showed before.
        if (index >= book.Records.Count()) {
            button->setColumns(nullptr);
            button->setWholeText(QString());
            continue;
        }
        const core::CardRecord& record = book.Records.At(index);
        auto columns = std::make_unique<std::vector<ColumnItem>>();
        for (int column = 0; column < 3; ++column) {
            columns->emplace_back(ColumnText(record, fields[static_cast<std::size_t>(column)], column),
                                  ColumnWidths[column], LeftAligned, column == 0 ? firstColor : 0);
        }
        button->setColumns(std::move(columns));
        button->setWholeText(WholeText(record, fields));
    }
}

void TocRecordPage::createSpine() { CreateSpine(Owner); }

void TocRecordPage::takeButtonColors() {
    const auto& scheme = appearance::CurrentColorScheme();
    for (QWidget* control : Controls) {
        static_cast<SummaryButton*>(control)->setSummaryButtonColors(
            appearance::SlotColor(scheme, appearance::TocSummaryButtonText),
            appearance::SlotColor(scheme, appearance::TocSummaryButtonBackground));
    }
}

}  // namespace book_ui
