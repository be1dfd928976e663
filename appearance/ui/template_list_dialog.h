#pragma once
// "LOAD TEMPLATE" (RPT_LOAD): lists the names of the stored templates, deletes one on
// request and answers the one chosen. Colour and report templates both use it; the
// caller owns the templates and their file.
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

class QListWidget;

namespace appearance {

inline constexpr int TemplateNameList = 101;
inline constexpr int DeleteTemplateButton = 235;

// Removes the template at this position from the caller's templates and writes them
// to their file; answers whether the file was written.
using DeleteTemplate = std::function<bool(std::size_t index)>;

class TemplateListDialog : public platform::Dialog {
    Q_OBJECT
public:
    // `names` in the order of the caller's templates.
    TemplateListDialog(QWidget* owner, std::vector<std::string> names, DeleteTemplate deleteTemplate);

    // The position of the selected name when the dialog ended, if one was selected.
    std::optional<std::size_t> selectedIndex() const { return selected_; }

    void command(int id) override;

protected:
    void setupWindow() override;
    void okPressed() override;
    void cancelPressed() override;

private:
    QListWidget* list() const;
    std::optional<std::size_t> currentSelection() const;
    void deleteSelected();

    std::vector<std::string> names_;
    DeleteTemplate deleteTemplate_;
    std::optional<std::size_t> selected_;
};

// Runs the dialog; the position of the chosen template when it ended with OK while
// a name was selected.
std::optional<std::size_t> ChooseTemplate(QWidget* owner, std::vector<std::string> names,
                                          DeleteTemplate deleteTemplate);

}  // namespace appearance
