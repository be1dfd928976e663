#include "appearance/ui/list_input_watcher.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace appearance {

namespace {
// Keys the dialog takes for itself, and Alt with the mnemonics it starts.
bool IsDialogKey(const QKeyEvent* key) {
    if (key->modifiers().testFlag(Qt::AltModifier)) return true;
    switch (key->key()) {
    case Qt::Key_Alt:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}
}  // namespace

ListInputWatcher::ListInputWatcher(QListWidget* list, std::function<void()> handled)
    : QObject(list), list_(list), viewport_(list->viewport()), handled_(std::move(handled)) {
    list->installEventFilter(this);
    viewport_->installEventFilter(this);
}

bool ListInputWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (redelivering_) return false;
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsDialogKey(key)) return false;
        // Let the list handle the key first. A key it ignores (Home on the first entry)
        // still counts, and still travels on to the dialog: the application passes
        // ignored keys to the parent.
        static_cast<QObject*>(list_)->event(event);
        handled_();
        return true;
    }
    if (watched == viewport_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click ends with the release; the selection it made is final by then. The
        // release goes the whole way to the list (through the scroll area's own
        // filter) before the callback runs.
        redelivering_ = true;
        QCoreApplication::sendEvent(watched, event);
        redelivering_ = false;
        handled_();
        return true;
    }
    return false;
}

}  // namespace appearance
