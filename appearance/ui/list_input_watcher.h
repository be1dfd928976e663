#pragma once
// Calls back each time a list box has handled a mouse click or a key press, whatever
// the click or key did to its selection (a click on the entry already selected
// counts too, and so does a key that moves nothing). Keys that belong to the dialog
// (Tab, Enter, Esc, Alt and its mnemonics) are not the list's.
#include <QObject>
#include <functional>

class QListWidget;

namespace appearance {

class ListInputWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `list` for as long as both live; `handled` runs after the list's own
    // handling of each click or key.
    ListInputWatcher(QListWidget* list, std::function<void()> handled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
    QObject* viewport_;  // kept: not to be asked of a list being destroyed
    std::function<void()> handled_;
    bool redelivering_ = false;
};

}  // namespace appearance
