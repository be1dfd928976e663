/*
 * Links widgets and menu items to help dialogs through a dynamic property that holds the
 * reference. The first reference given to a control starts a watcher over it and its parts; on a
 * right press the watcher reads the property and calls ShowHelp, which hands over to the installed
 * presenter or does nothing when there is none. Menus get a watcher of their own, which finds the
 * item under the mouse or the active one and reads the same property from it.
 */
#include "platform/ui/help_reference.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "platform/ui/window_services.h"

namespace platform {

namespace {
constexpr const char* ReferenceProperty = "kivrolenHelpReference";


// Opens the help of the control it watches on a right press on it or on its parts.
class HelpWatcher : public QObject {
public:
    HelpWatcher(QWidget* control) : QObject(control), control_(control) {}

    void watch(QWidget* part) { part->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            // Inner parts made later (a combo box's list) belong to the control too.
            auto* child = static_cast<QChildEvent*>(event)->child();
            // ChildAdded can arrive while the child is still being constructed, when its final
            // class cannot be asked for yet; isWidgetType already answers then.
            if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
            return false;
        }
        // Swallowed even for a control without help, so a line edit's own context menu does not
        // open.
        if (event->type() == QEvent::ContextMenu) return true;
        if (event->type() != QEvent::MouseButtonPress) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
        // One dialog per press, however many parts saw it.
        if (open_) return true;
        // Read at each press, so a reference changed later counts without a new watcher.
        std::string reference = HelpReferenceOf(control_);
        if (reference.empty() || reference == "0") return false;
        open_ = true;
        ShowHelp(control_->parentWidget(), reference);
        open_ = false;
        return true;
    }

private:
    QWidget* control_;
    bool open_ = false;
};

// Opens the help of a menu item on a right press or F1 on it.
class MenuHelpWatcher : public QObject {
public:
    MenuHelpWatcher(QMenu* menu, QWidget* owner) : QObject(menu), menu_(menu), owner_(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        QAction* item = nullptr;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton) return false;
            // Null where no item lies under the mouse; ReferenceOf turns that into an empty
            // reference, and the event then goes on to the menu.
            item = menu_->actionAt(mouse->position().toPoint());
            // The release would otherwise run the item's command.
            if (event->type() == QEvent::MouseButtonRelease) return !ReferenceOf(item).empty();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            item = menu_->activeAction();
        } else {
            return false;
        }
        const std::string reference = ReferenceOf(item);
        if (reference.empty()) return false;
        // The timer below has the menu as its context, so no help opens if the menu is destroyed
        // first; an owner destroyed meanwhile reaches ShowHelp as null.
        menu_->close();
        // Once the menu's own loop has ended.
        QTimer::singleShot(0, menu_, [owner = QPointer<QWidget>(owner_), reference] { ShowHelp(owner, reference); });
        return true;
    }

private:
    static std::string ReferenceOf(const QAction* item) {
        return item != nullptr ? item->property(ReferenceProperty).toString().toStdString() : std::string();
    }

    QMenu* menu_;
    QWidget* owner_;
};

void WatchTree(HelpWatcher* watcher, QWidget* widget) {
    watcher->watch(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) watcher->watch(child);
}
}  // namespace

void SetHelpPresenter(HelpPresenter presenter) { Services().helpPresenter = std::move(presenter); }

void ShowHelp(QWidget* owner, const std::string& resourceName) {
    if (Services().helpPresenter) Services().helpPresenter(owner, resourceName);
}

void SetHelpReference(QWidget* control, const std::string& reference) {
    // Asked before the property is set, because setting it makes it valid. A second call thus
    // replaces the reference and adds no second watcher.
    bool watched = control->property(ReferenceProperty).isValid();
    control->setProperty(ReferenceProperty, QString::fromStdString(reference));
    if (!watched) WatchTree(new HelpWatcher(control), control);
}

std::string HelpReferenceOf(const QWidget* control) {
    return control->property(ReferenceProperty).toString().toStdString();
}

void SetMenuHelp(QMenu* menu, QWidget* owner) { menu->installEventFilter(new MenuHelpWatcher(menu, owner)); }

void SetHelpReference(QAction* item, const std::string& reference) {
    item->setProperty(ReferenceProperty, QString::fromStdString(reference));
}

}  // namespace platform
