/*
 * Draws a push button from up to three images fetched once at construction. The normal image
 * decides everything: without it, size, placement and painting are those of an ordinary
 * QPushButton.
 */
#include "platform/ui/picture_button.h"

#include <QPainter>

#include "platform/ui/control_id.h"
#include "platform/ui/pictures.h"

namespace platform {

namespace {
// Buttons of the standard ids that a template leaves without a text.
QString StandardText(int id) {
    switch (id) {
        case 1: return QStringLiteral("&OK");
        case 2: return QStringLiteral("&Cancel");
        default: return {};
    }
}
}  // namespace

// Id 2 with an empty text becomes "&Cancel" and looks for pictures 1002, 3002 and 5002.
PictureButton::PictureButton(int id, const QString& text, QWidget* parent)
    : QPushButton(text.isEmpty() ? StandardText(id) : text, parent),
      normal_(Picture(1000 + id)),
      pressed_(Picture(3000 + id)),
      focused_(Picture(5000 + id)) {
    SetControlId(this, id);
    setAutoDefault(false);
}

void PictureButton::place(const QRect& rect) {
    if (!hasFaces()) {
        setGeometry(rect);
        return;
    }
    // A 32 by 16 picture on a 40 by 20 rectangle at (0, 0) lands at (4, 2).
    QRect face(QPoint(0, 0), normal_.size());
    face.moveCenter(rect.center());
    setGeometry(face);
}

QSize PictureButton::sizeHint() const {
    return hasFaces() ? normal_.size() : QPushButton::sizeHint();
}

void PictureButton::paintEvent(QPaintEvent* event) {
    if (!hasFaces()) {
        QPushButton::paintEvent(event);
        return;
    }
    const QImage* face = &normal_;
    // Pressed wins over focus, and a missing face falls back to the normal one.
    if (isDown() && !pressed_.isNull()) face = &pressed_;
    else if (hasFocus() && !focused_.isNull()) face = &focused_;
    QPainter painter(this);
    // A picture without a pressed face is decoration, never greyed.
    if (!isEnabled() && !pressed_.isNull()) painter.setOpacity(0.45);
    painter.drawImage(rect(), *face);
}

}  // namespace platform
