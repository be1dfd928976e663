#include "book_ui/summary_button.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "appearance/color_scheme.h"
#include "appearance/ui/qt_color.h"
#include "book_ui/summary_button_layout.h"
#include "platform/ui/child_window.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/help_reference.h"

namespace book_ui {

namespace {
const QColor White(255, 255, 255);
const QColor DarkGrey(128, 128, 128);

TextMeasure MeasureWith(const QFont& font) {
    QFontMetrics metrics(font);
    return [metrics](const QString& text) { return QSize(metrics.horizontalAdvance(text), metrics.height()); };
}

// Every second pixel of the rectangle's outline.
QPolygon DottedOutline(const QRect& r) {
    QPolygon points;
    auto dot = [&points](int x, int y) {
        if ((x + y) % 2 == 0) points << QPoint(x, y);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        if (r.bottom() != r.top()) dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left()) dot(r.right(), y);
    }
    return points;
}
}  // namespace

QFont SummaryFont() {
    QFont font = platform::DialogFont(8, "MS Sans Serif");
    font.setPixelSize(8);
    return font;
}

SummaryButton::SummaryButton(int id, QWidget* parent) : QWidget(parent), id_(id), helpReference_(std::to_string(id)) {
    platform::SetControlId(this, id);
    const appearance::ColorScheme& scheme = appearance::CurrentColorScheme();
    colors_ = {appearance::SlotColor(scheme, appearance::TocSummaryButtonText),
               appearance::SlotColor(scheme, appearance::TocSummaryButtonBackground)};
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Like every button of a template window, the click becomes the window's command.
    if (auto* window = dynamic_cast<platform::ChildWindow*>(parent)) {
        connect(this, &SummaryButton::clicked, window, [window](int clickedId) { window->command(clickedId); });
    } else if (auto* dialog = dynamic_cast<platform::Dialog*>(parent)) {
        connect(this, &SummaryButton::clicked, dialog, [dialog](int clickedId) { dialog->command(clickedId); });
    }
}

void SummaryButton::setSummaryButtonColors(appearance::ColorValue text, appearance::ColorValue background) {
    const appearance::ColorPair pair{text, background};
    if (pair == colors_) return;
    colors_ = pair;
    update();
}

void SummaryButton::takeColorPair(const appearance::ColorPair& pair) {
    setSummaryButtonColors(pair.text, pair.background);
}

void SummaryButton::setColumns(std::unique_ptr<std::vector<ColumnItem>> columns) {
    columns_ = std::move(columns);
    pressed_ = false;
    update();
}

QString SummaryButton::firstColumnText() const {
    if (!columns_ || columns_->empty()) return {};
    return QString::fromStdString(columns_->front().text);
}

void SummaryButton::setPressedState(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    update();
}

void SummaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = appearance::ToQColor(colors_.background);
    // The background, inside a black outline.
    painter.fillRect(rect(), background);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    static const std::vector<ColumnItem> NoColumns;
    const std::vector<ColumnItem>& columns = columns_ ? *columns_ : NoColumns;
    const QFont small = SummaryFont();
    const SummaryButtonLayout layout = LayoutSummaryButton(size(), columns, MeasureWith(font()), MeasureWith(small));
    painter.setFont(layout.summaryFont ? small : font());
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
    const int baseline = layout.textTop + painter.fontMetrics().ascent();
    QColor textColor = appearance::ToQColor(colors_.text);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].color != 0) textColor = appearance::ToQColor(columns[i].color);
        const ColumnPlacement& placement = layout.columns[i];
        if (placement.clip.isEmpty()) continue;
        painter.setClipRect(placement.clip);
        painter.setPen(textColor);
        painter.drawText(QPoint(placement.textLeft, baseline), QString::fromStdString(columns[i].text));
    }
    painter.setClipping(false);
    painter.setBackgroundMode(Qt::TransparentMode);

    if (layout.summaryFont) {
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QRect& r = layout.inner;
    painter.setPen(pressed_ ? DarkGrey : White);
    painter.drawLine(r.bottomLeft(), r.topLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.setPen(pressed_ ? White : DarkGrey);
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (hasFocus()) {
        painter.setPen(Qt::black);
        painter.drawPoints(DottedOutline(layout.focusRect));
    }
}

void SummaryButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        if (quickView_) {
            emit quickViewRequested(id_, event->globalPosition().toPoint());
        } else if (!helpReference_.empty() && helpReference_ != "0") {
            platform::ShowHelp(parentWidget(), helpReference_);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    leftDown_ = true;
    capture();
    setFocus(Qt::MouseFocusReason);
    setPressedState(true);
}

void SummaryButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!captured() || rect().contains(event->position().toPoint())) return;
    releaseCapture();
    setPressedState(false);
}

void SummaryButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    leftDown_ = false;
    releaseCapture();
    if (!pressed_) return;
    pressed_ = false;
    postClick();
    repaint();
}

// Widgets get a double click in place of its second press; buttons ignore it.
void SummaryButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// The right press has done its work; no menu of the window behind.
void SummaryButton::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void SummaryButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
            if (!event->isAutoRepeat()) setPressedState(true);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            postClick();
            break;
        default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void SummaryButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!pressed_) return;
    pressed_ = false;
    postClick();
    repaint();
}

void SummaryButton::focusInEvent(QFocusEvent*) {
    // A press that brought the focus keeps the button pressed: the window system may
    // deliver the focus only after the press.
    if (!leftDown_) pressed_ = false;
    capture();
    update();
}

void SummaryButton::focusOutEvent(QFocusEvent*) {
    pressed_ = false;
    leftDown_ = false;
    update();
    releaseCapture();
}

void SummaryButton::capture() {
    captured_ = true;
    // Moves without a button held reach the button only while it tracks them.
    setMouseTracking(true);
    if (isVisible() && (leftDown_ || isActiveWindow())) grabMouse();
}

void SummaryButton::releaseCapture() {
    if (!captured_) return;
    captured_ = false;
    setMouseTracking(false);
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

void SummaryButton::postClick() {
    QMetaObject::invokeMethod(this, [this] { emit clicked(id_); }, Qt::QueuedConnection);
}

void RegisterSummaryButtonClass() {
    platform::RegisterControlClass("SummaryButton", [](const platform::ControlTemplate& control, QWidget* host) -> QWidget* {
        return new SummaryButton(control.id, host);
    });
}

}  // namespace book_ui
