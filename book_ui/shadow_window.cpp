/*
 * Paints a plain grey tool window that stays out of the user's way: its flags and attributes
 * refuse focus, input and activation, and changeEvent() hands back an activation that comes
 * regardless.
 */
#include "book_ui/shadow_window.h"

#include <QEvent>
#include <QPainter>

namespace book_ui {

ShadowWindow::ShadowWindow(const QRect& screenRect, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // paintEvent() fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    setGeometry(screenRect);
}

void ShadowWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
}

void ShadowWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window system that activates it anyway gives the activation back to the owner.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && parentWidget() != nullptr) {
        parentWidget()->activateWindow();
    }
}

}  // namespace book_ui
