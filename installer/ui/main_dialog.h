#pragma once
// MAIN1_DLG, the installer's main window: a welcome text and the title picture.
// OK reads the manifest and runs the installation; either button ends the installer.
#include <string>

#include "installer/manifest.h"
#include "platform/ui/child_window.h"

namespace installer {

class MainDialog : public platform::ChildWindow {
    Q_OBJECT
public:
    // `installerDirectory` holds "FILES.DAT" and the files to install.
    explicit MainDialog(std::string installerDirectory);

    void command(int id) override;

signals:
    // The installer is to end.
    void quitPosted();

protected:
    void setupWindow() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void install();

    std::string installerDirectory_;
    Manifest manifest_;
};

}  // namespace installer
