#include "book_ui/help_viewer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ui/show_message.h"
#include "platform/ui/window_services.h"

namespace book_ui {

namespace {
constexpr const char* ContentsAnchor = "contents";

QWidget* MakeViewer(QWidget* owner) {
    auto* window = new QWidget(owner, Qt::Window);
    // Closing deletes the window, which empties Viewer(), so a later opening builds a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("HelpViewer");
    window->setWindowTitle("Kivrolen Help");
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(window);
    layout->addWidget(browser);
    window->resize(560, 480);
    return window;
}
}  // namespace

QWidget* HelpViewerWindow() { return platform::Services().helpViewer.data(); }

void OpenHelpFile(QWidget* owner) {
    OpenHelpFileAt(owner, QCoreApplication::applicationDirPath() + "/" + HelpFileName);
}

void OpenHelpFileAt(QWidget* owner, const QString& path) {
    QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        platform::ShowMessage(owner, "The help file " + path.toStdString() + " cannot be opened.", "ERROR",
                              platform::MessageIcon::Stop);
        return;
    }
    QPointer<QWidget>& viewer = platform::Services().helpViewer;
    if (viewer.isNull()) viewer = MakeViewer(owner);
    auto* browser = viewer->findChild<QTextBrowser*>();
    QUrl contents = QUrl::fromLocalFile(file.absoluteFilePath());
    contents.setFragment(ContentsAnchor);
    // The extension does not tell the browser that the file is HTML.
    browser->setSource(contents, QTextDocument::HtmlResource);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace book_ui
