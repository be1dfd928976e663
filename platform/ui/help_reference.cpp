#include "platform/ui/help_reference.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {
constexpr const char* ReferenceProperty = "kivrolenHelpReference";

HelpPresenter& Presenter() {
    static HelpPresenter presenter;
    return presenter;
}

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
            if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
            return false;
        }
        if (event->type() == QEvent::ContextMenu) return true;
        if (event->type() != QEvent::MouseButtonPress) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
        // One dialog per press, however many parts saw it.
        if (open_) return true;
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

void WatchTree(HelpWatcher* watcher, QWidget* widget) {
    watcher->watch(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) watcher->watch(child);
}
}  // namespace

void SetHelpPresenter(HelpPresenter presenter) { Presenter() = std::move(presenter); }

void ShowHelp(QWidget* owner, const std::string& resourceName) {
    if (Presenter()) Presenter()(owner, resourceName);
}

void SetHelpReference(QWidget* control, const std::string& reference) {
    bool watched = control->property(ReferenceProperty).isValid();
    control->setProperty(ReferenceProperty, QString::fromStdString(reference));
    if (!watched) WatchTree(new HelpWatcher(control), control);
}

std::string HelpReferenceOf(const QWidget* control) {
    return control->property(ReferenceProperty).toString().toStdString();
}

}  // namespace platform
