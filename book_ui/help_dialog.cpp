#include "book_ui/help_dialog.h"

#include <QApplication>
#include <QPointer>

#include "platform/ui/help_reference.h"

namespace book_ui {

namespace {
const QColor Cyan(0, 255, 255);
constexpr int ShadowDepth = 10;
}  // namespace

HelpDialog::HelpDialog(QWidget* owner, std::string resourceName) : platform::Dialog(owner, std::move(resourceName)) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Another program may have covered the shadows meanwhile.
        // A window system that activates a new shadow must not start a round of rebuilds.
        if (state == Qt::ApplicationActive && isVisible() &&
            qobject_cast<ShadowWindow*>(QApplication::activeWindow()) == nullptr) {
            rebuildShadows();
        }
    });
}

HelpDialog::~HelpDialog() = default;

std::optional<QColor> HelpDialog::shadeColor(const platform::ShadeControl*) { return Cyan; }

void HelpDialog::setupWindow() {
    applyLook();
    rebuildShadows();
}

void HelpDialog::applyLook() {
    // Static texts draw no background of their own, so they sit on the cyan.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Cyan);
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    setAutoFillBackground(true);
}

void HelpDialog::showEvent(QShowEvent* event) {
    platform::Dialog::showEvent(event);
    // The frame around the dialog is known only once the window system has shown it.
    QMetaObject::invokeMethod(this, [this] { if (isVisible()) rebuildShadows(); }, Qt::QueuedConnection);
}

void HelpDialog::moveEvent(QMoveEvent* event) {
    platform::Dialog::moveEvent(event);
    if (isVisible()) rebuildShadows();
}

void HelpDialog::hideEvent(QHideEvent* event) {
    platform::Dialog::hideEvent(event);
    if (bottomShadow_) bottomShadow_->hide();
    if (rightShadow_) rightShadow_->hide();
}

void HelpDialog::rebuildShadows() {
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused != nullptr && !isAncestorOf(focused)) focused = nullptr;
    const QRect frame = frameGeometry();
    const int left = frame.x();
    const int top = frame.y();
    const int right = frame.x() + frame.width();
    const int bottom = frame.y() + frame.height();
    const QRect below(left + ShadowDepth, bottom, right - left, ShadowDepth);
    const QRect beside(right, top + ShadowDepth, ShadowDepth, bottom - top);
    // The two windows are made once and then moved and raised: new windows would be
    // activated by some window systems, and their activation would start the next round.
    if (!bottomShadow_) {
        bottomShadow_ = std::make_unique<ShadowWindow>(below, this);
        rightShadow_ = std::make_unique<ShadowWindow>(beside, this);
    }
    bottomShadow_->setGeometry(below);
    rightShadow_->setGeometry(beside);
    if (isVisible()) {
        for (ShadowWindow* shadow : {bottomShadow_.get(), rightShadow_.get()}) {
            shadow->show();
            shadow->raise();
            shadow->update();
        }
    }
    // The control that had the focus keeps it.
    if (focused != nullptr && QApplication::focusWidget() != focused) focused->setFocus(Qt::OtherFocusReason);
}

void ShowHelpDialog(QWidget* owner, const std::string& resourceName) {
    HelpDialog dialog(owner, resourceName);
    dialog.execute();
}

void InstallHelpDialogs() { platform::SetHelpPresenter(ShowHelpDialog); }

}  // namespace book_ui
