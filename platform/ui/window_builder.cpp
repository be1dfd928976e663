#include "platform/ui/window_builder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <map>
#include <utility>
#include <vector>

#include "platform/control_labels.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/shade_control.h"
#include "platform/ui/whole_rows.h"
#include "platform/ui/whole_text_tip.h"

namespace platform {

namespace {

// A control that shows no caption of its own: a listener learns what it holds from
// the label the template places beside or above it.
bool TakesItsNameFromALabel(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

}  // namespace

bool BuildWindow(const DialogTemplate& dialog, QWidget* window, const CommandHandler& onCommand,
                 std::string* error) {
    QFont font = DialogFont(dialog.fontSize, dialog.fontName);
    window->setFont(font);
    QRect frame = DialogUnitsToPixels(font, 0, 0, dialog.width, dialog.height);
    window->resize(frame.size());
    // Radio buttons are exclusive within a group: from one WS_GROUP control to the next.
    QButtonGroup* radios = nullptr;
    // The controls made from each template entry, for the labels' buddies.
    std::map<const ControlTemplate*, QWidget*> made;
    std::vector<std::pair<QWidget*, const ControlTemplate*>> labelled;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.hasStyle("WS_GROUP")) radios = nullptr;
        const ControlFactory* factory = FindControlClass(control.className);
        if (factory == nullptr) {
            if (error != nullptr) {
                *error = dialog.name + ": line " + std::to_string(control.line) +
                         ": unknown control class \"" + control.className + "\"";
            }
            return false;
        }
        QWidget* widget = (*factory)(control, window);
        SetControlId(widget, control.id);
        made[&control] = widget;
        QRect rect = DialogUnitsToPixels(font, control.x, control.y, control.width, control.height);
        if (auto* picture = qobject_cast<PictureButton*>(widget)) {
            picture->place(rect);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // The template's height is that of the open list; the box itself is one line.
            rect.setHeight(box->sizeHint().height());
            widget->setGeometry(rect);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            widget->setGeometry(rect);
            // An owner-drawn list's rows are known once its owner gives it their painter.
            if (!control.hasStyle("LBS_NOINTEGRALHEIGHT") && !control.hasStyle("LBS_OWNERDRAWFIXED")) {
                FitWholeRows(*list);
            }
        } else {
            widget->setGeometry(rect);
        }
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (radios == nullptr) radios = new QButtonGroup(window);
            radios->addButton(radio);
        }
        // Shades are backgrounds: whatever the template's order, they lie under the
        // controls they frame.
        if (qobject_cast<ShadeControl*>(widget) != nullptr) widget->lower();
        if (TakesItsNameFromALabel(widget)) {
            const ControlLabels labels = LabelsOf(dialog, control);
            if (labels.label != nullptr) labelled.emplace_back(widget, labels.label);
            widget->setAccessibleName(QString::fromStdString(labels.name));
            widget->setAccessibleDescription(QString::fromStdString(labels.description));
            if (auto* line = qobject_cast<QLineEdit*>(widget)) ShowWholeTextAsTip(line);
            if (auto* box = qobject_cast<QComboBox*>(widget)) {
                // The edit of a drop-down box is a control of its own to a listener.
                if (box->lineEdit() != nullptr) box->lineEdit()->setAccessibleName(widget->accessibleName());
                // This desktop names a box by its value and by a label's relation; a
                // group's caption reaches the listener as the description instead.
                if (labels.label == nullptr && labels.description.empty()) {
                    widget->setAccessibleDescription(QString::fromStdString(labels.name));
                }
            }
        }
        widget->setEnabled(!control.hasStyle("WS_DISABLED"));
        widget->setVisible(control.visible);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (auto* push = qobject_cast<QPushButton*>(button)) {
                push->setDefault(control.hasStyle("BS_DEFPUSHBUTTON"));
            }
            if (onCommand) {
                int id = control.id;
                QObject::connect(button, &QAbstractButton::clicked, window, [onCommand, id] { onCommand(id); });
            }
        }
    }
    // A label names its control to a listener also as its buddy (the "labelled by"
    // relation, which is how a drop-down box is named on this desktop).
    for (const auto& [widget, label] : labelled) {
        if (auto* text = qobject_cast<QLabel*>(made[label])) text->setBuddy(widget);
    }
    return true;
}

}  // namespace platform
