#include "book_ui/summary_button.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "appearance/color_contrast.h"
#include "appearance/color_scheme.h"
#include "appearance/ui/qt_color.h"
#include "book_ui/summary_button_accessible.h"
#include "core/record_wipe.h"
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
    // The returned function holds its own copy of the metrics, so it may outlive this call.
    QFontMetrics metrics(font);
    return [metrics](const QString& text) { return QSize(metrics.horizontalAdvance(text), metrics.height()); };
}

// The next (or previous) control in the focus chain that takes Tab and is not a
// summary button; none when the chain holds nothing else.
QWidget* NextOutsideTheButtons(QWidget* from, bool forward) {
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (qobject_cast<SummaryButton*>(w) != nullptr) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from->window()) && w->isEnabled() &&
            from->window()->isAncestorOf(w)) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace

QFont SummaryFont() {
    QFont font = platform::DialogFont(8, "MS Sans Serif");
    // A size in pixels replaces the one DialogFont() set and does not grow with the screen's
    // resolution.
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
    // The texts came from a record.
    if (columns_) {
        for (ColumnItem& column : *columns_) core::WipeText(column.text);
    }
    columns_ = std::move(columns);
    pressed_ = false;
    update();
}

QString SummaryButton::firstColumnText() const {
    if (!columns_ || columns_->empty()) return {};
    return QString::fromStdString(columns_->front().text);
}

void SummaryButton::setWholeText(const QString& text) {
    if (text == wholeText_) return;
    wholeText_ = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void SummaryButton::openMenuFromKeyboard() {
    askForMenu(mapToGlobal(QPoint(width() / 2, height() / 2)));
}

void SummaryButton::askForMenu(QPoint screenPosition) {
    if (quickView_) {
        emit quickViewRequested(id_, screenPosition);
    } else if (!helpReference_.empty() && helpReference_ != "0") {
        platform::ShowHelp(parentWidget(), helpReference_);
    }
}

bool SummaryButton::event(QEvent* event) {
    // The arrows move between the buttons, so Tab and Shift+Tab leave them for the
    // controls before or after the whole spread instead of walking all 28.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool backward =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        const bool forward = key->key() == Qt::Key_Tab && !backward;
        if (forward || backward) {
            if (QWidget* next = NextOutsideTheButtons(this, forward)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    // Only a text the button cannot show whole needs its tooltip.
    if (!wholeText_.isEmpty() && textCut()) QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), wholeText_, this);
    else QToolTip::hideText();
    return true;
}

bool SummaryButton::textCut() const {
    if (!columns_) return false;
    const std::vector<ColumnItem>& columns = *columns_;
    for (const ColumnItem& column : columns) {
        if (QString::fromStdString(column.text).size() >= static_cast<qsizetype>(ColumnItem::MaxTextLength)) return true;
    }
    const QFont small = SummaryFont();
    const SummaryButtonLayout layout = LayoutSummaryButton(size(), columns, MeasureWith(font()), MeasureWith(small));
    const QFontMetrics metrics(layout.summaryFont ? small : font());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnPlacement& placement = layout.columns[i];
        const QString text = QString::fromStdString(columns[i].text);
        if (placement.clip.isEmpty()) {
            if (!text.trimmed().isEmpty()) return true;
        } else if (placement.textLeft + metrics.horizontalAdvance(text) > placement.clip.right() + 1) {
            return true;
        }
    }
    return false;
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
        const QString text = QString::fromStdString(columns[i].text);
        painter.setClipRect(placement.clip);
        painter.setPen(textColor);
        painter.drawText(QPoint(placement.textLeft, baseline), text);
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
        // Two pixels wide, black or white, whichever stands out on the background.
        QPen outline(appearance::ToQColor(appearance::ContrastingOutline(colors_.background)), 2);
        outline.setJoinStyle(Qt::MiterJoin);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(layout.focusRect));
    }
}

void SummaryButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        askForMenu(event->globalPosition().toPoint());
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
    // Moving out cancels the press for good: with the capture gone, coming back does not press the
    // button again, and the release gives no click.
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
    // The click is only queued, so the button is drawn released before the command runs.
    postClick();
    repaint();
}

// Widgets get a double click in place of its second press; buttons ignore it.
void SummaryButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// The right press and the Menu key have done their work; no menu of the window behind.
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
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
                QWidget::keyPressEvent(event);
                return;
            }
            emit moveRequested(id_, event->key());
            break;
        case Qt::Key_F10:
            if (event->modifiers() != Qt::ShiftModifier) {
                QWidget::keyPressEvent(event);
                return;
            }
            openMenuFromKeyboard();
            break;
        case Qt::Key_Menu: openMenuFromKeyboard(); break;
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
    // Losing the focus or getting new columns while Space is down has cleared pressed_, and then
    // no click follows.
    if (!pressed_) return;
    pressed_ = false;
    postClick();
    repaint();
}

void SummaryButton::focusInEvent(QFocusEvent*) {
    // A press that brought the focus keeps the button pressed: the window system may
    // deliver the focus only after the press. Only that press captures the mouse: a
    // button that took it with the focus alone would swallow the next click meant for
    // another control (the page corner clicked again after a page turn).
    if (!leftDown_) pressed_ = false;
    else capture();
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
    // Without a left press, a button in an inactive window takes no grab, which would draw in
    // mouse input meant for other widgets.
    if (isVisible() && (leftDown_ || isActiveWindow())) grabMouse();
}

void SummaryButton::releaseCapture() {
    if (!captured_) return;
    captured_ = false;
    setMouseTracking(false);
    // capture() may have taken no grab, or another widget may hold it by now; only this button's
    // own grab is released.
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

void SummaryButton::postClick() {
    // Queuing lets the event handler return first, so a command that destroys the button does not
    // do so in the middle of its own event. A button destroyed earlier drops the call.
    QMetaObject::invokeMethod(this, [this] { emit clicked(id_); }, Qt::QueuedConnection);
}

void RegisterSummaryButtonClass() {
    RegisterSummaryButtonAccessible();
    platform::RegisterControlClass("SummaryButton", [](const platform::ControlTemplate& control, QWidget* host) -> QWidget* {
        return new SummaryButton(control.id, host);
    });
}

}  // namespace book_ui
