#include "book_ui/main_window.h"

#include <QCloseEvent>

#include "book_ui/toc_window.h"
#include "finding/search.h"
#include "platform/ui/show_message.h"
#include "platform/ui/pictures.h"
#include "platform/ui/program_close.h"
#include "resources/pictures/pictures.h"

namespace book_ui {

bool MainWindow::Closing() {
    const platform::ProgramClose* close = platform::ProgramClose::Current();
    return close != nullptr && close->requested();
}

MainWindow::MainWindow(const QString& title) : QWidget(nullptr) {
    setObjectName("MainWindow");
    setWindowTitle(title);
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(pictures::DrawProgramIcon(size)));
    setWindowIcon(icon);
    // Caption, system menu and minimize box; no maximize box, no sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    platform::SetMainWindow(this);
}

MainWindow::~MainWindow() {
    // The table of contents goes first; the close path saved what it holds before.
    delete child_;
    child_ = nullptr;
    platform::SetMainWindow(nullptr);
}

bool MainWindow::setupWindow(program::BookReading* reading) {
    child_ = new TocWindow(this, reading);
    if (!child_->create()) {
        delete child_;
        child_ = nullptr;
        return false;
    }
    const QSize size = child_->size();
    child_->move(0, 0);
    // The window manager adds the caption bar that made the frame 20 pixels taller.
    setFixedSize(size);
    move(0, 0);
    child_->RefreshContents();
    child_->show();
    finding::CurrentSearch().SearchText.clear();
    return true;
}

void MainWindow::command(int id) {
    if (child_ != nullptr && child_->isEnabled()) child_->command(id);
}

void MainWindow::requestClose() {
    if (auto* close = platform::ProgramClose::Current()) close->request(platform::CloseOrigin::User);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 are the close request; the window itself goes only once
    // the program has ended every modal run and saves.
    event->ignore();
    requestClose();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && child_ != nullptr) {
        child_->takeActivation();
    }
}

}  // namespace book_ui
