#include "reports/ui/print_options_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "appearance/ui/template_store.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/modal_runs.h"
#include "platform/ui/show_message.h"
#include "reports/report_template.h"

namespace reports {

namespace {
// The exchanged controls in the order of the option words.
const std::vector<int> ExchangedControls = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                            SeparatePagesBox, FieldNamesBox, PortraitButton,
                                            LandscapeButton, InColumnsButton, InRowsButton};

// Entries and codes are matched by position, so each pair of arrays must keep the same order.
// showGrouping and showOrdering repeat these positions by hand and must change with them.
constexpr std::array<const char*, 3> GroupEntries = {"NONE", "Password Type", "User Category"};
constexpr std::array<int16_t, 3> GroupCodes = {NoGrouping, GroupByType, GroupByCategory};
constexpr std::array<const char*, 4> OrderEntries = {"Date", "Locked Destination", "Type", "User Name"};
// The codes are not the list positions: the fourth entry, at index 3, stands for code 4.
constexpr std::array<int16_t, 4> OrderCodes = {0, 1, 2, 4};

void ShowWarning(QWidget* owner, const char* text) {
    platform::ShowMessage(owner, text, "Warning", platform::MessageIcon::Stop);
}
}  // namespace

PrintOptionsDialog::PrintOptionsDialog(QWidget* owner, PrintOptionWords& working, const std::string& bookPath)
    : platform::Dialog(owner, "PRINT_OPT"), working_(working), printer_(bookPath) {
    // printer_ is built in the initializer list, so its resolutions are available here.
    CurrentReportFont() = DefaultReportFont(printer_.printerResolutionY, printer_.screenResolutionY);
}

void PrintOptionsDialog::setupWindow() {
    // Two independent pairs of radio buttons share the dialog.
    for (const auto& pair : {std::pair{PortraitButton, LandscapeButton}, std::pair{InColumnsButton, InRowsButton}}) {
        auto* group = new QButtonGroup(this);
        for (int id : {pair.first, pair.second}) {
            group->addButton(controlAs<QAbstractButton>(id));
        }
    }
    transferToControls(ExchangedControls, {working_.begin(), working_.end()});
    if (!printer_.CanSetOrientation()) enableControl(LandscapeButton, false);
    auto* groups = controlAs<QComboBox>(GroupByList);
    auto* orders = controlAs<QComboBox>(OrderByList);
    if (OneRecordMode) {
        enableControl(GroupByList, false);
        enableControl(OrderByList, false);
    } else {
        for (const char* entry : GroupEntries) groups->addItem(QString::fromUtf8(entry));
        for (const char* entry : OrderEntries) orders->addItem(QString::fromUtf8(entry));
    }
    NotesWanted = CurrentPrintSettings().PrintOptions[9];
    applyLayoutMode(!isChecked(InRowsButton));
    showGrouping(CurrentPrintSettings().GroupByField);
    showOrdering(CurrentPrintSettings().OrderByField);
}

// NotesWanted outlives a spell in the column layout: at 1, the notes box is cleared and disabled
// for columns and ticked again on return to rows. Field names go on and separate pages off in both
// layouts, so a caller that wants other values has to set them afterwards, as applyTemplate does.
void PrintOptionsDialog::applyLayoutMode(bool columns) {
    enableControl(NotesBox, !columns);
    enableControl(FieldNamesBox, !columns);
    enableControl(SeparatePagesBox, !columns);
    setChecked(NotesBox, !columns && NotesWanted == 1);
    setChecked(FieldNamesBox, true);
    setChecked(SeparatePagesBox, false);
}

void PrintOptionsDialog::allFields() {
    NotesWanted = 1;
    for (int i = 0; i < 10; ++i) setChecked(FirstFieldBox + i, true);
    // The loop has also ticked the notes box, the tenth field, which the column layout does not
    // offer. NotesWanted stays 1, so a switch to rows brings it back.
    if (!isChecked(InRowsButton)) setChecked(NotesBox, false);
}

void PrintOptionsDialog::noFields() {
    // Cleared as well, or the next switch to rows would tick the notes box again.
    NotesWanted = 0;
    for (int i = 0; i < 10; ++i) setChecked(FirstFieldBox + i, false);
}

void PrintOptionsDialog::command(int id) {
    switch (id) {
    case InColumnsButton: applyLayoutMode(true); break;
    case InRowsButton: applyLayoutMode(false); break;
    // Orientation reaches the printer at the click, not on OK.
    case PortraitButton: printer_.SetOrientation(true); break;
    case LandscapeButton: printer_.SetOrientation(false); break;
    case AllFieldsButton: allFields(); break;
    case NoFieldsButton: noFields(); break;
    case FontsButton: ChooseReportFont(this, printer_); break;
    case SaveTemplateButton: saveTemplate(); break;
    case LoadTemplateButton: loadTemplate(); break;
    case HelpButton: platform::ShowHelp(this, "ID_PRTOPT"); break;
    default: platform::Dialog::command(id); break;
    }
}

int16_t PrintOptionsDialog::groupingCode() const {
    const auto* list = controlAs<QComboBox>(GroupByList);
    const int index = list->currentIndex();
    // An empty list or one without a selection has index -1, which gives no grouping.
    return index >= 0 && index < static_cast<int>(GroupCodes.size()) ? GroupCodes[static_cast<std::size_t>(index)]
                                                                      : NoGrouping;
}

int16_t PrintOptionsDialog::orderingCode() const {
    const auto* list = controlAs<QComboBox>(OrderByList);
    const int index = list->currentIndex();
    return index >= 0 && index < static_cast<int>(OrderCodes.size()) ? OrderCodes[static_cast<std::size_t>(index)]
                                                                      : int16_t{0};
}

void PrintOptionsDialog::showGrouping(int code) {
    auto* list = controlAs<QComboBox>(GroupByList);
    if (list->count() == 0) return;
    // A code without an entry shows as the first one, no grouping.
    list->setCurrentIndex(code == GroupByType ? 1 : code == GroupByCategory ? 2 : 0);
}

void PrintOptionsDialog::showOrdering(int code) {
    auto* list = controlAs<QComboBox>(OrderByList);
    if (list->count() == 0) return;
    list->setCurrentIndex(code == 1 ? 1 : code == 2 ? 2 : code == 4 ? 3 : 0);
}

bool PrintOptionsDialog::checkColumnWidths() {
    // Cleared first, so a failed check leaves no columns from an earlier attempt.
    columnList_.clear();
    std::array<bool, 10> checked{};
    for (int i = 0; i < 10; ++i) checked[static_cast<std::size_t>(i)] = isChecked(FirstFieldBox + i);
    // Measured on the printer instead of the screen, so the advance of a capital W can be set
    // against the printer's page width.
    const QFontMetrics metrics(MakeReportFont(CurrentReportFont()), &printer_.printer());
    ColumnCheckResult result = BuildColumnList(checked, metrics.horizontalAdvance(QLatin1Char('W')), printer_.PageWidth);
    if (result.status == ColumnCheck::TooWide) {
        ShowWarning(this, ReportTooWideMessage);
        return false;
    }
    if (result.status == ColumnCheck::NoField) {
        ShowWarning(this, SelectOneFieldMessage);
        return false;
    }
    columnList_ = std::move(result.columns);
    return true;
}

void PrintOptionsDialog::okPressed() {
    const int16_t grouping = OneRecordMode ? NoGrouping : groupingCode();
    const int16_t ordering = OneRecordMode ? int16_t{0} : orderingCode();
    printer_.SetOrientation(isChecked(PortraitButton));
    if (!isChecked(InRowsButton)) {
        if (!checkColumnWidths()) return;
    } else {
        bool any = false;
        for (int i = 0; i < 10; ++i) any = any || isChecked(FirstFieldBox + i);
        if (!any) {
            ShowWarning(this, SelectOneFieldMessage);
            return;
        }
    }
    CurrentPrintSettings().GroupByField = grouping;
    CurrentPrintSettings().OrderByField = ordering;
    const std::vector<uint16_t> states = transferFromControls(ExchangedControls);
    std::copy(states.begin(), states.end(), working_.begin());
    endDialog(platform::IdOk);
}

namespace {
const appearance::TemplateStore<ReportTemplateList> ReportTemplateStore{
    LoadReportTemplates, SaveReportTemplates, "Report with this name already exists. Do you want to replace it?"};
}  // namespace

void PrintOptionsDialog::saveTemplate() {
    appearance::SaveTemplate<ReportTemplateList>(this, ReportTemplateStore, [this](const std::string& name) {
        ReportTemplate made;
        made.name = name;
        const std::vector<uint16_t> states = transferFromControls(ExchangedControls);
        std::copy(states.begin(), states.end(), made.options.begin());
        made.GroupByField = groupingCode();
        made.OrderByField = orderingCode();
        made.font = CurrentReportFont();
        return made;
    });
}

void PrintOptionsDialog::loadTemplate() {
    if (const std::optional<ReportTemplate> chosen = appearance::LoadTemplate(this, ReportTemplateStore)) {
        applyTemplate(*chosen);
    }
}

void PrintOptionsDialog::applyTemplate(const ReportTemplate& chosen) {
    transferToControls(ExchangedControls, {chosen.options.begin(), chosen.options.end()});
    showGrouping(chosen.GroupByField);
    showOrdering(chosen.OrderByField);
    CurrentReportFont() = chosen.font;
    printer_.SetOrientation(chosen.options[LandscapeWord] == 0);
    NotesWanted = chosen.options[9];
    applyLayoutMode(chosen.options[InRowsWord] == 0);
    setChecked(FieldNamesBox, chosen.options[FieldNamesWord] == 1);
    setChecked(SeparatePagesBox, chosen.options[SeparatePagesWord] == 1);
}

void ChooseReportFont(QWidget* owner, ReportPrinter& printer) {
    // The dialog lists installed families in points: it is offered the family that
    // stands in for the report's face and the report's height in points, so that it
    // opens on the report font rather than on a default of its own.
    ReportFontDescription onScreen = CurrentReportFont();
    onScreen.height = printer.printerToScreenHeight(onScreen.height);
    QFont offered = MakeReportFont(onScreen);
    offered.setFamily(QFontInfo(offered).family());
    offered.setPointSizeF(std::abs(onScreen.height) * 72.0 / std::max(printer.screenResolutionY, 1));
    QFontDialog dialog(offered, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // What the dialog makes of the offer: OK on it changes nothing, so the report keeps
    // its own face name and height.
    const QFont unchanged = dialog.currentFont();
    if (platform::RunModal(dialog, "CHOOSE_FONT") != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    if (chosen == unchanged) return;
    const int screenHeight = chosen.pixelSize() > 0
                                 ? chosen.pixelSize()
                                 : static_cast<int>(std::lround(chosen.pointSizeF() * printer.screenResolutionY / 72.0));
    ReportFontDescription& font = CurrentReportFont();
    font.height = printer.screenToPrinterHeight(screenHeight);
    font.weight = static_cast<int16_t>(chosen.weight());
    font.italic = chosen.italic() ? 1 : 0;
    font.underline = chosen.underline() ? 1 : 0;
    font.strikeOut = chosen.strikeOut() ? 1 : 0;
    font.setFace(chosen.family().toStdString());
}

}  // namespace reports
