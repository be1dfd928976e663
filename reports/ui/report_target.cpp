#include "reports/ui/report_target.h"

#include <QFileDialog>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/modal_runs.h"

namespace reports {

namespace {
class TargetDialog : public platform::Dialog {
public:
    explicit TargetDialog(QWidget* owner) : platform::Dialog(owner, "PRT_TARGET") {}

protected:
    void setupWindow() override { setChecked(PrinterTargetButton, true); }
};

// The full path of the file chosen in the save-file dialog; empty on Cancel.
std::string AskReportFileName(QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral("File Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The report replaces a file of that name, as the target promises.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(QString());
    if (platform::RunModal(dialog, "FILE_SAVE") != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}
}  // namespace

ReportTarget ChooseReportTarget(QWidget* owner) {
    TargetDialog dialog(owner);
    if (dialog.execute() != platform::IdOk) return {};
    if (!dialog.isChecked(FileTargetButton)) return {ReportTarget::Printer, {}};
    std::string path = AskReportFileName(owner);
    if (path.empty()) return {};
    return {ReportTarget::File, std::move(path)};
}

}  // namespace reports
