#pragma once
// A modeless window without caption built from a template inside its parent, such
// as the table of contents inside the main window.
#include <QWidget>
#include <string>

#include "platform/ui/control_id.h"

namespace platform {

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    ChildWindow(QWidget* parent, std::string resourceName);

    const std::string& resourceName() const { return resourceName_; }
    // Makes the controls; false (reported in a box) when the template is missing or faulty.
    bool create();
    // The control with that id (as a T); the template must hold it (RequireControl).
    QWidget* control(int id) const { return RequireControl(this, id); }
    template <class T>
    T* controlAs(int id) const { return RequireControl<T>(this, id); }
    QString controlText(int id) const;
    void setControlText(int id, const QString& text);
    void enableControl(int id, bool enabled);

    // Commands from its buttons, the accelerators and its parent.
    virtual void command(int id) { (void)id; }

protected:
    // Called once the controls exist.
    virtual void setupWindow() {}

private:
    std::string resourceName_;
};

}  // namespace platform
