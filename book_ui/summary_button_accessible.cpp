/*
 * Presents a summary button to Qt's accessibility layer and turns requested actions back into
 * calls on the button. Name and state are read from the button at each query, so no copy has to be
 * kept in step with it. Whatever is not specific to a summary button goes on to QAccessibleWidget.
 */
#include "book_ui/summary_button_accessible.h"

#include "book_ui/summary_button.h"
#include "platform/ui/accessible_factory.h"

namespace book_ui {

SummaryButtonAccessible::SummaryButtonAccessible(SummaryButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

// The cast is unchecked; it holds because the constructor accepts only a SummaryButton.
SummaryButton* SummaryButtonAccessible::button() const { return static_cast<SummaryButton*>(widget()); }

QString SummaryButtonAccessible::text(QAccessible::Text t) const {
    // Only the name is replaced; description, help and the other texts stay the base class's.
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    // A button beyond the last record still opens a new page; it is "empty".
    return button()->wholeText().isEmpty() ? QStringLiteral("empty") : button()->wholeText();
}

QAccessible::State SummaryButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isPressed();
    state.hasPopup = button()->quickView();
    return state;
}

QStringList SummaryButtonAccessible::actionNames() const {
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
}

void SummaryButtonAccessible::doAction(const QString& actionName) {
    // A disabled button ignores every action, including those the base class would carry out.
    if (!widget()->isEnabled()) return;
    if (actionName == pressAction()) {
        button()->press();
    } else if (actionName == showMenuAction()) {
        // The menu runs its own loop; the caller (a screen reader over D-Bus) gets its
        // answer first.
        QMetaObject::invokeMethod(button(), [button = button()] { button->openMenuFromKeyboard(); }, Qt::QueuedConnection);
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

QStringList SummaryButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction()) return {QStringLiteral("Return")};
    if (actionName == showMenuAction()) return {QStringLiteral("Shift+F10")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void RegisterSummaryButtonAccessible() {
    // The factory is keyed by the Qt class name, which is what justifies its unchecked cast.
    platform::RegisterAccessible(SummaryButton::staticMetaObject.className(), [](QWidget* widget) -> QAccessibleInterface* {
        return new SummaryButtonAccessible(static_cast<SummaryButton*>(widget));
    });
}

}  // namespace book_ui
