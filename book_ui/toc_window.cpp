#include "book_ui/toc_window.h"

#include "book_ui/main_window.h"
#include "platform/ui/dialog.h"

namespace {
constexpr int IdExit = 116;
constexpr int IdAbout = 119;
}  // namespace

TocWindow::TocWindow(QWidget* mainWindow) : platform::ChildWindow(mainWindow, "BOOK_DLG") {}

TocWindow::~TocWindow() = default;

void TocWindow::command(int id) {
    switch (id) {
        case IdExit:
            if (auto* frame = qobject_cast<MainWindow*>(parentWidget())) frame->requestClose();
            break;
        case IdAbout: showAbout(); break;
        default: break;
    }
}

void TocWindow::refreshContents() {}

bool TocWindow::closeDetailPages() { return false; }

void TocWindow::takeActivation() {
    if (isEnabled()) setFocus();
}

std::optional<QColor> TocWindow::shadeColor(const platform::ShadeControl*) { return std::nullopt; }

void TocWindow::showAbout() {
    platform::Dialog about(this, "ABOUT_DLG");
    about.execute();
}
