#pragma once
// A modal dialog built from a named template: set-up, OK and Cancel hooks, the modal
// run and the exchange of control states. Esc and the close box are the Cancel
// command; a template without a system menu cannot be closed that way.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/resource_script.h"
#include "platform/ui/control_id.h"

namespace platform {

inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;

class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(QWidget* owner, std::string resourceName);

    const std::string& resourceName() const { return resourceName_; }
    // Runs the dialog modally; answers IdOk, IdCancel or the result given to endDialog.
    // A template that cannot be built is reported in a box and answers IdCancel; while
    // modal runs are barred (the program closes) nothing is shown and it answers IdCancel.
    int execute();

    // The control with that id (as a T); the template must hold it (RequireControl).
    QWidget* control(int id) const { return RequireControl(this, id); }
    template <class T>
    T* controlAs(int id) const { return RequireControl<T>(this, id); }
    QString controlText(int id) const;
    void setControlText(int id, const QString& text);
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    void enableControl(int id, bool enabled);

    // Check states (1 or 0) of the controls with these ids, and back.
    std::vector<uint16_t> transferFromControls(const std::vector<int>& ids) const;
    void transferToControls(const std::vector<int>& ids, const std::vector<uint16_t>& states);

    // The command of a control id: buttons call it when clicked; tests and hosts too.
    virtual void command(int id);
    // What ends this dialog when the program closes around it: Cancel, as Esc.
    virtual void closeCommand() { command(IdCancel); }

protected:
    // Called once the controls exist, before the dialog is shown.
    virtual void setupWindow() {}
    // OK is taken only when this answers true.
    virtual bool canClose() { return true; }
    virtual void okPressed();
    virtual void cancelPressed();
    void endDialog(int result);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool build();

    std::string resourceName_;
    const DialogTemplate* template_ = nullptr;
    bool built_ = false;
};

}  // namespace platform
