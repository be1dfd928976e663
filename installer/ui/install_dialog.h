#pragma once
// INSTALL_DLG: asks for the target directory, then copies one file per tick of its
// timer while the progress bar moves, and registers the program at the end. It ends
// with OK only when everything has been copied.
#include <QBasicTimer>
#include <optional>
#include <string>

#include "installer/copy_step.h"
#include "installer/manifest.h"
#include "platform/ui/dialog.h"

namespace installer {

class ProgressBar;

class InstallDialog : public platform::Dialog, private CopyStepHost {
    Q_OBJECT
public:
    static constexpr int MessageId = 207;
    static constexpr int TargetId = 206;
    static constexpr int ProgressId = 204;
    static constexpr int CopyPeriodMs = 1000;

    InstallDialog(QWidget* owner, const Manifest& manifest, std::string installerDirectory);

    // One tick of the copy timer.
    void copyStep();
    bool copying() const { return timer_.isActive(); }

    void done(int result) override;

protected:
    void setupWindow() override;
    // "Continue": check the target and start copying from the first component.
    void okPressed() override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setProgress(int percent) override;
    void setCaption(const std::string& caption) override;
    void finish() override;
    platform::MessageResult tell(const platform::Message& message) override;
    void copyFailed() override;

    const Manifest& manifest_;
    std::string installerDirectory_;
    // The target that the last Continue checked; copying goes there.
    std::optional<CopyPlan> plan_;
    CopyState state_;
    QBasicTimer timer_;
};

}  // namespace installer
