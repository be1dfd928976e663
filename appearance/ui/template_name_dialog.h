#pragma once
// "SAVE TEMPLATE" (RPT_SAVE): asks for the name of a template to save. Colour and
// report templates both use it.
#include <QWidget>
#include <optional>
#include <string>

#include "platform/ui/dialog.h"

namespace appearance {

inline constexpr int TemplateNameEdit = 101;
inline constexpr int TemplateNameLimit = 79;

class TemplateNameDialog : public platform::Dialog {
    Q_OBJECT
public:
    explicit TemplateNameDialog(QWidget* owner);
    // The name as typed when the dialog ended with OK.
    const std::string& name() const { return name_; }

protected:
    void okPressed() override;

private:
    std::string name_;
};

// Runs the dialog; the typed name (possibly empty) on OK, nothing on Cancel.
std::optional<std::string> AskTemplateName(QWidget* owner);

}  // namespace appearance
