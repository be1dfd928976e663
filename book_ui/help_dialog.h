#pragma once
// The help dialogs: cyan, with black texts and a dark drop shadow along the right and
// bottom edges that follows the dialog.
#include <memory>
#include <string>

#include "book_ui/shadow_window.h"
#include "platform/ui/dialog.h"
#include "platform/ui/shade_control.h"

namespace book_ui {

class HelpDialog : public platform::Dialog, public platform::ShadeColorProvider {
    Q_OBJECT
public:
    HelpDialog(QWidget* owner, std::string resourceName);
    ~HelpDialog() override;

    std::optional<QColor> shadeColor(const platform::ShadeControl* shade) override;
    // The shadows, below and beside the dialog; none before the dialog is set up.
    const ShadowWindow* bottomShadow() const { return bottomShadow_.get(); }
    const ShadowWindow* rightShadow() const { return rightShadow_.get(); }

protected:
    void setupWindow() override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyLook();
    // Places the shadows at the dialog's window rectangle, above other windows.
    void rebuildShadows();

    std::unique_ptr<ShadowWindow> bottomShadow_;
    std::unique_ptr<ShadowWindow> rightShadow_;
};

// Runs the help dialog `resourceName` (a number names the dialog of that number) owned
// by `owner`.
void ShowHelpDialog(QWidget* owner, const std::string& resourceName);

// Makes every right-press help of the program a help dialog; called at start-up.
void InstallHelpDialogs();

}  // namespace book_ui
