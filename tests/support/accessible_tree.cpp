/*
 * Collects accessibility faults by walking a window's tree of accessible objects.
 * AccessibilityFaults checks the window's own object, then hands it to Walk, which recurses
 * through the children and appends to the same list. Operable decides which roles are checked, and
 * Describe words the start of each fault on a control. An empty result means that nothing was
 * found missing.
 */
#include "tests/support/accessible_tree.h"

#include <QAccessible>

#include "platform/ui/control_id.h"

namespace testing_support {

namespace {

// Roles outside this list, such as labels and group boxes, are not checked themselves, but Walk
// still descends into them.
bool Operable(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::List:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return true;
        default: return false;
    }
}

// The id stays empty when the accessible object has no QWidget behind it, so the role and name
// must identify it.
std::string Describe(QAccessibleInterface* item) {
    std::string id;
    if (auto* widget = qobject_cast<QWidget*>(item->object())) id = std::to_string(platform::ControlId(widget));
    return "control " + id + " (role " + std::to_string(item->role()) + ", \"" +
           item->text(QAccessible::Name).toStdString() + "\")";
}

// What is missing on the operable controls under `item`, one line each.
void Walk(QAccessibleInterface* item, std::vector<std::string>& faults) {
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface* child = item->child(i);
        if (child == nullptr) continue;
        const QAccessible::State state = child->state();
        // Skips the whole subtree, so children of a hidden or disabled container are not reported
        // either.
        if (state.invisible || state.disabled) continue;
        const QAccessible::Role role = child->role();
        if (Operable(role)) {
            // Trimmed, so a name of blanks alone counts as missing.
            if (child->text(QAccessible::Name).trimmed().isEmpty()) faults.push_back(Describe(child) + " has no name");
            QAccessibleActionInterface* actions = child->actionInterface();
            // A list is operated through its rows.
            if (role != QAccessible::List && (actions == nullptr || actions->actionNames().isEmpty())) {
                faults.push_back(Describe(child) + " has no actions");
            }
            const bool pressable = role == QAccessible::Button || role == QAccessible::CheckBox ||
                                   role == QAccessible::RadioButton;
            // Either action is enough. A control whose action list is empty gets this fault
            // besides the one above; one without an action interface gets only that one.
            if (pressable && actions != nullptr && !actions->actionNames().contains(QAccessibleActionInterface::pressAction()) &&
                !actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) {
                faults.push_back(Describe(child) + " cannot be pressed");
            }
            if (role == QAccessible::List) {
                for (int row = 0; row < child->childCount(); ++row) {
                    QAccessibleInterface* entry = child->child(row);
                    if (entry != nullptr && entry->text(QAccessible::Name).trimmed().isEmpty()) {
                        faults.push_back(Describe(child) + " row " + std::to_string(row) + " has no name");
                    }
                }
                // Rows are checked for a name only, whatever their state, and are not walked into.
                continue;
            }
        }
        Walk(child, faults);
    }
}

}  // namespace

std::vector<std::string> AccessibilityFaults(QWidget* window) {
    std::vector<std::string> faults;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    // Everything below dereferences the root, so this fault is returned alone.
    if (root == nullptr) return {"the window has no accessible object"};
    if (root->text(QAccessible::Name).trimmed().isEmpty()) faults.push_back("the window has no name");
    if (root->role() != QAccessible::Window && root->role() != QAccessible::Dialog) {
        faults.push_back("the window is no window (role " + std::to_string(root->role()) + ")");
    }
    Walk(root, faults);
    return faults;
}

// Each fault ends with a newline; no faults give an empty text.
std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& fault : faults) all += fault + "\n";
    return all;
}

}  // namespace testing_support
