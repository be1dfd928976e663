#pragma once
// An accelerator table: keys that become commands to one window before the focused
// control sees them, as long as that window is the active one and no modal dialog
// runs.
#include <QObject>
#include <functional>

#include "platform/resource_script.h"

class QWidget;

namespace platform {

class Accelerators : public QObject {
    Q_OBJECT
public:
    Accelerators(AcceleratorTable table, QWidget* window, std::function<void(int command)> deliver);
    ~Accelerators() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AcceleratorTable table_;
    QWidget* window_;
    std::function<void(int)> deliver_;
};

// The Qt key of a virtual-key code, or 0.
int QtKeyOfVirtualKey(int virtualKey);

}  // namespace platform
