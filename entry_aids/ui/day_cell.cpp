/*
 * Keeps the text and colours of one cell and draws from them alone. The setters ask for a repaint
 * only when a value really changed, and a left press goes out as a signal carrying the index given
 * at construction.
 */
#include "entry_aids/ui/day_cell.h"

#include <QMouseEvent>
#include <QPainter>

namespace entry_aids {

namespace {
const QColor TextBackground(128, 128, 128);
constexpr int FrameWidth = 3;
constexpr int TextOffset = 2;
}  // namespace

DayCell::DayCell(int index, QWidget* parent) : QWidget(parent), index_(index) {
    // Qt does not erase the background first, so paintEvent has to cover the whole rectangle, even
    // when there is no text.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DayCell::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void DayCell::setColors(const QColor& frame, const QColor& fill, const QColor& text) {
    if (frame == frame_ && fill == fill_ && text == textColor_) return;
    frame_ = frame;
    fill_ = fill;
    textColor_ = text;
    update();
}

void DayCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The pen is centred on the cell's edge, so two of its three pixels show inside.
    painter.setPen(QPen(frame_, FrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(fill_);
    painter.drawRect(rect());
    if (text_.isEmpty()) return;
    painter.setPen(textColor_);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(TextBackground);
    painter.drawText(QRect(TextOffset, TextOffset, width() - TextOffset, height() - TextOffset),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text_);
}

void DayCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit pressed(index_);
    // Other buttons are accepted too, which keeps their press from travelling on to the parent
    // widget.
    event->accept();
}

}  // namespace entry_aids
