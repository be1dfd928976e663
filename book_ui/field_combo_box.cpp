/*
 * Builds an editable drop-down box with its own colours and help reference, and swaps it in for
 * one already in a window. The swap finds the old box by id, constructs the new one, copies
 * settings across, then deletes the old. Items, current text and signal connections are not
 * carried over, so they must be set on the returned box.
 */
#include "book_ui/field_combo_box.h"

#include <QLabel>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>

#include "appearance/color_scheme.h"
#include "appearance/ui/qt_color.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_reference.h"

namespace book_ui {

FieldComboBox::FieldComboBox(int id, QWidget* parent, const std::string& helpReference) : QComboBox(parent) {
    platform::SetControlId(this, id);
    setEditable(true);

    const appearance::ColorScheme& scheme = appearance::CurrentColorScheme();
    QPalette colors = palette();
    colors.setColor(QPalette::Text, appearance::ToQColor(appearance::SlotColor(scheme, appearance::DwOtherFieldsText)));
    colors.setColor(QPalette::Base,
                    appearance::ToQColor(appearance::SlotColor(scheme, appearance::DwOtherFieldsBackground)));
    setPalette(colors);
    // The list is a window of its own, which takes no colours from the box.
    view()->setPalette(colors);

    // The list exists now, so the help reference covers it and every other part.
    platform::SetHelpReference(this, helpReference.empty() ? std::to_string(id) : helpReference);
    // Mouse presses in the open list arrive at the view's viewport, not at the box.
    view()->viewport()->installEventFilter(this);
}

bool FieldComboBox::eventFilter(QObject* watched, QEvent* event) {
    // A right press on the open list closes it before the help dialog opens.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        hidePopup();
    }
    return QComboBox::eventFilter(watched, event);
}

FieldComboBox* FieldComboBox::ReplaceControl(QWidget* window, int id, const std::string& helpReference) {
    auto* old = qobject_cast<QComboBox*>(platform::FindControl(window, id));
    if (old == nullptr) return nullptr;
    auto* box = new FieldComboBox(id, window, helpReference);
    box->setGeometry(old->geometry());
    box->setInsertPolicy(old->insertPolicy());
    box->setMaxVisibleItems(old->maxVisibleItems());
    // The constructor makes the new box editable, so it has a line edit; the old box may have
    // none.
    if (old->lineEdit() != nullptr) box->lineEdit()->setMaxLength(old->lineEdit()->maxLength());
    box->setEnabled(old->isEnabled());
    // In a window not yet shown, isVisible() would be false even for boxes due to appear with it.
    box->setVisible(!old->isHidden());
    box->setAccessibleName(old->accessibleName());
    box->setAccessibleDescription(old->accessibleDescription());
    box->lineEdit()->setAccessibleName(old->accessibleName());
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == old) label->setBuddy(box);
    }
    box->stackUnder(old);
    QWidget::setTabOrder(old, box);
    // Must come last: the steps above read the old box or place the new one relative to it.
    delete old;
    return box;
}

}  // namespace book_ui
