#pragma once
// "PRINT OPTIONS" (PRINT_OPT): what the next report prints, its layout, orientation,
// grouping, ordering and font, and the named templates of these in "data.rpt".
#include <QWidget>
#include <string>

#include "platform/ui/dialog.h"
#include "reports/column_list.h"
#include "reports/print_options.h"
#include "reports/ui/report_printer.h"

namespace reports {

struct ReportTemplate;

// Control ids: the field boxes are FirstFieldBox + field index.
inline constexpr int FirstFieldBox = 100;
inline constexpr int NotesBox = 109;
inline constexpr int InRowsButton = 118;
inline constexpr int InColumnsButton = 119;
inline constexpr int SeparatePagesBox = 125;
inline constexpr int GroupByList = 126;
inline constexpr int OrderByList = 127;
inline constexpr int PortraitButton = 128;
inline constexpr int LandscapeButton = 129;
inline constexpr int FieldNamesBox = 131;
inline constexpr int AllFieldsButton = 132;
inline constexpr int NoFieldsButton = 133;
inline constexpr int FontsButton = 292;
inline constexpr int SaveTemplateButton = 293;
inline constexpr int LoadTemplateButton = 294;
inline constexpr int HelpButton = 998;

class PrintOptionsDialog : public platform::Dialog {
    Q_OBJECT
public:
    // `working` is exchanged with the controls: read when the dialog opens, filled on
    // OK. Resets the report font to the default for this printer.
    PrintOptionsDialog(QWidget* owner, PrintOptionWords& working, const std::string& bookPath);

    bool OneRecordMode = false;
    uint16_t NotesWanted = 1;

    ReportPrinter& printer() { return printer_; }
    // The columns the width check built on OK in the column layout.
    const ColumnList& columnList() const { return columnList_; }

    void command(int id) override;

protected:
    void setupWindow() override;
    void okPressed() override;

private:
    void applyLayoutMode(bool columns);
    void allFields();
    void noFields();
    bool checkColumnWidths();
    int16_t groupingCode() const;
    int16_t orderingCode() const;
    void showGrouping(int code);
    void showOrdering(int code);
    void saveTemplate();
    void loadTemplate();
    void applyTemplate(const ReportTemplate& chosen);

    PrintOptionWords& working_;
    ReportPrinter printer_;
    ColumnList columnList_;
};

// The font dialog on the owner, starting from the report font; on OK the report
// font takes the chosen one, on Cancel or OK without a change it stays exactly as
// it was.
void ChooseReportFont(QWidget* owner, ReportPrinter& printer);

}  // namespace reports
