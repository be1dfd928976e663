#include "book_ui/main_window.h"

#include <QCloseEvent>
#include <QTimer>

#include "book_ui/toc_window.h"
#include "finding/search.h"
#include "platform/message_box.h"
#include "platform/ui/pictures.h"
#include "resources/pictures/pictures.h"

namespace {
bool ClosingFlag = false;
}

bool MainWindow::Closing() { return ClosingFlag; }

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
    // The table of contents goes first: destroying it saves everything.
    delete child_;
    child_ = nullptr;
    platform::SetMainWindow(nullptr);
}

bool MainWindow::setupWindow() {
    child_ = new TocWindow(this);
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
    QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    ClosingFlag = true;
    if (child_ != nullptr && child_->closeDetailPages()) {
        // The detail pages were given their OK command; ask again once they are done.
        // A dialog of theirs may still be open, so the next ask waits a moment
        // rather than spinning.
        event->ignore();
        QTimer::singleShot(100, this, [this] { close(); });
        return;
    }
    event->accept();
    setAttribute(Qt::WA_DeleteOnClose);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && child_ != nullptr) {
        child_->takeActivation();
    }
}
