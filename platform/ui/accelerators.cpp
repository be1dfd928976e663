/*
 * Turns key presses into commands through an event filter that sits on the application object for
 * as long as an Accelerators object lives. A matching key is caught at two stages: its
 * ShortcutOverride is only accepted, and the KeyPress that follows delivers the command. Table
 * entries hold virtual-key codes, which are translated to Qt keys for each comparison.
 */
#include "platform/ui/accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

int QtKeyOfVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case 0x08: return Qt::Key_Backspace;
        case 0x09: return Qt::Key_Tab;
        case 0x0D: return Qt::Key_Return;
        case 0x1B: return Qt::Key_Escape;
        case 0x20: return Qt::Key_Space;
        case 0x21: return Qt::Key_PageUp;
        case 0x22: return Qt::Key_PageDown;
        case 0x23: return Qt::Key_End;
        case 0x24: return Qt::Key_Home;
        case 0x25: return Qt::Key_Left;
        case 0x26: return Qt::Key_Up;
        case 0x27: return Qt::Key_Right;
        case 0x28: return Qt::Key_Down;
        case 0x2D: return Qt::Key_Insert;
        case 0x2E: return Qt::Key_Delete;
        default: break;
    }
    // Qt gives digits and capital letters the same codes, so they pass unchanged: 0x41 is both 'A'
    // and Qt::Key_A.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return virtualKey;
    // Function keys run without gaps in both numberings: 0x74 gives Key_F1 + 4, which is Key_F5.
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) return Qt::Key_F1 + (virtualKey - 0x70);
    return 0;
}

Accelerators::Accelerators(AcceleratorTable table, QWidget* window, std::function<void(int)> deliver)
    : table_(std::move(table)), window_(window), deliver_(std::move(deliver)) {
    qApp->installEventFilter(this);
}

Accelerators::~Accelerators() { qApp->removeEventFilter(this); }

bool Accelerators::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees events for objects that are no widgets too, and those pass on untouched.
    // Because window() answers the top-level window, window_ must itself be one for any key to
    // match.
    if (widget == nullptr || widget->window() != window_ || QApplication::activeModalWidget() != nullptr) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys on the numeric pad carry an extra modifier that would spoil the exact comparison below.
    // That comparison is strict: Ctrl+Shift+S does not trigger an entry for Ctrl+S.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    for (const Accelerator& entry : table_.entries) {
        Qt::KeyboardModifiers wanted;
        if (entry.control) wanted |= Qt::ControlModifier;
        if (entry.shift) wanted |= Qt::ShiftModifier;
        if (entry.alt) wanted |= Qt::AltModifier;
        if (key->key() == QtKeyOfVirtualKey(entry.key) && modifiers == wanted) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();  // keep it from the focused control's shortcuts
                return true;
            }
            deliver_(entry.command);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
