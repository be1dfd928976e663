// report: the text report of the book, as the Print dialog's text file gives it.
#include <array>
#include <memory>

#include "cli/command_set.h"
#include "core/print_field_set.h"
#include "entry_aids/pick_list.h"
#include "platform/text_codec.h"
#include "reports/report_builder.h"
#include "reports/report_file.h"
#include "reports/report_template.h"

namespace cli {

namespace {

// The text report's lines wrap at this many characters.
constexpr int ReportLineWidth = 80;

// The command line parser writes straight into these fields, so the initial values hold when an
// option is not given.
struct ReportOptions {
    std::string templateName;
    bool showPasswords = false;
};

// Settings start from the defaults or a named template, are narrowed by the password rule, and are
// carried into one ReportLayout that BuildBookReport reads. Each failure returns before the report
// is printed, so no partial report is written.
int Report(Context& context, const ReportOptions& options) {
    const std::string& templateName = options.templateName;
    auto session = context.session();
    if (!session->open(false)) return ExitFailure;
    reports::PrintSettings settings;
    if (!templateName.empty()) {
        const platform::FileReading<reports::ReportTemplateList> read = reports::LoadReportTemplates();
        const reports::ReportTemplateList& templates = read.value;
        std::optional<std::size_t> found = templates.find(templateName);
        // The read error matters only when the name was not found: a template that could be read
        // is used even if the outcome is a failure.
        if (!found && read.outcome.failed()) return context.fail(platform::Describe(read.outcome));
        if (!found) return context.fail("there is no report template \"" + templateName + "\" in data.rpt");
        settings.PrintOptions = templates[*found].options;
        settings.GroupByField = templates[*found].GroupByField;
        settings.OrderByField = templates[*found].OrderByField;
    }
    // As show does, the passwords stay hidden unless asked for.
    if (!options.showPasswords) {
        // This comes after the template is applied, so a template that selects passwords still
        // needs --show-passwords. It must also stay ahead of SetPrintFieldSet and the column list,
        // which are both built from these options.
        for (int field : {core::Password1Field, core::Password2Field, core::Password3Field}) settings.PrintOptions[field] = 0;
    }
    core::SetPrintFieldSet(reports::PrintedFields(settings.PrintOptions));
    reports::ReportLayout layout;
    layout.options = settings.PrintOptions;
    layout.GroupByField = settings.GroupByField;
    layout.OrderByField = settings.OrderByField;
    layout.separatePages = settings.PrintOptions[reports::SeparatePagesWord] == 1;
    if (settings.GroupByField == reports::GroupByType || settings.GroupByField == reports::GroupByCategory) {
        layout.groups = entry_aids::PickListNumber(settings.GroupByField == reports::GroupByType ? 1 : 2).selectedItems;
    }
    // The first ten words of PrintOptions are the column switches; only a value of exactly 1
    // selects a column.
    std::array<bool, 10> checked{};
    for (std::size_t field = 0; field < checked.size(); ++field) checked[field] = settings.PrintOptions[field] == 1;
    reports::ColumnCheckResult columns = reports::BuildColumnList(checked, 1, 0);
    if (columns.status == reports::ColumnCheck::NoField) return context.fail(reports::SelectOneFieldMessage);
    layout.columnList = std::move(columns.columns);
    layout.pageWidth = ReportLineWidth;
    // Widths are counted in characters, the unit of pageWidth; counting bytes would make a
    // multi-byte character too wide.
    layout.width = [](std::string_view text) { return static_cast<int>(platform::CharacterCount(text)); };
    const core::CardFile& book = session->book();
    // These pointers borrow from the session's book, so the session has to stay alive until the
    // text is made.
    std::vector<const core::CardRecord*> records;
    for (int i = 0; i < book.Records.Count(); ++i) records.push_back(&book.Records.At(i));
    records = reports::ReportOrder(std::move(records), settings.GroupByField, settings.OrderByField);
    context.print(reports::ReportText(reports::BuildBookReport(records, layout)));
    return ExitDone;
}

}  // namespace

void AddReportCommands(CommandSet& commands) {
    // The callback runs after this function has returned, and the parser holds references to the
    // fields; the callback's shared copy keeps the options alive for both.
    auto options = std::make_shared<ReportOptions>();
    CLI::App* report = commands.add("report", "write the text report to standard output",
                                    [options](Context& c) { return Report(c, *options); });
    report->add_flag("--show-passwords", options->showPasswords, "print the password columns too");
    report
        ->add_option("--template", options->templateName,
                     "the options of this template of \"data.rpt\" (default: every field, with field names, in rows; "
                     "the passwords only with --show-passwords)")
        ->type_name("NAME");
}

}  // namespace cli
