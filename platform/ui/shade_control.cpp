/*
 * Draws the passive background pieces of a window: raised panels, captioned group frames and
 * etched lines. The kind is given at construction and paintEvent switches on it. Panels and groups
 * first call requestColor, which walks up the parent widgets until one supplies a colour; lines
 * use fixed greys and ask nobody. The answer is not stored, so a window that changes its colours
 * must have its shades repainted.
 */
#include "platform/ui/shade_control.h"

#include <QPainter>

namespace platform {

ShadeControl::ShadeControl(Kind kind, const QString& caption, QWidget* parent)
    : QWidget(parent), kind_(kind), caption_(caption) {
    // A shade is background: presses go to the window behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

std::optional<QColor> ShadeControl::requestColor() const {
    // Only the windows up to the shade's own top-level window answer: a dialog's
    // shades keep the standard look even when the dialog's owner colours its own.
    for (QWidget* window = parentWidget(); window != nullptr; window = window->parentWidget()) {
        // The cast is dynamic because a provider is a plain interface beside QWidget. One that
        // returns nothing passes the question on to the next parent.
        if (auto* provider = dynamic_cast<ShadeColorProvider*>(window)) {
            if (auto color = provider->shadeColor(this)) return color;
        }
        if (window->isWindow()) break;
    }
    return std::nullopt;
}

void ShadeControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    const QRect r = rect();
    // The bottom and right lines come last, so the corners they share with the other two take the
    // bottomRight colour.
    auto bevel = [&](const QRect& box, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    };
    switch (kind_) {
        case Kind::HorizontalLine: {
            // With a height of 2, y is 1: dark goes on row 0 and light on row 1. With a height of
            // 1, the dark line alone is drawn, on row 0.
            int y = r.height() / 2;
            painter.setPen(dark);
            painter.drawLine(0, y - (r.height() > 1 ? 1 : 0), r.width(), y - (r.height() > 1 ? 1 : 0));
            if (r.height() > 1) { painter.setPen(light); painter.drawLine(0, y, r.width(), y); }
            return;
        }
        case Kind::VerticalLine: {
            int x = r.width() / 2;
            painter.setPen(dark);
            painter.drawLine(x - (r.width() > 1 ? 1 : 0), 0, x - (r.width() > 1 ? 1 : 0), r.height());
            if (r.width() > 1) { painter.setPen(light); painter.drawLine(x, 0, x, r.height()); }
            return;
        }
        case Kind::Panel: {
            painter.fillRect(r, requestColor().value_or(palette().color(QPalette::Window)));
            bevel(r.adjusted(0, 0, -1, -1), light, dark);
            return;
        }
        case Kind::Group: {
            auto color = requestColor();
            QFontMetrics metrics(font());
            // The frame starts at half the caption's height, so its top line runs level with the
            // middle of the text: for a height of 16 it lies at 8.
            int top = caption_.isEmpty() ? 0 : metrics.height() / 2;
            QRect box = r.adjusted(0, top, -1, -1);
            if (color) painter.fillRect(box, *color);
            // A recessed frame: dark outside line, light inside line.
            bevel(box, dark, light);
            bevel(box.adjusted(1, 1, -1, -1), light, dark);
            if (!caption_.isEmpty()) {
                QString text = caption_;
                text.remove(QLatin1Char('&'));
                QRect label(6, 0, metrics.horizontalAdvance(text) + 4, metrics.height());
                // Painted after the frame, to blank the stretch of line behind the caption.
                // Without an answer the inside of the group stays unpainted, but this patch still
                // needs a colour.
                painter.fillRect(label, color.value_or(parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                                        : palette().color(QPalette::Window)));
                painter.setPen(palette().color(QPalette::WindowText));
                painter.drawText(label, Qt::AlignCenter, text);
            }
            return;
        }
    }
}

}  // namespace platform
