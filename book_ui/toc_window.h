#pragma once
// The table of contents: the book as a two-page spread, the only child of the main
// window. It owns the open book, saves everything when it is destroyed and starts
// every tool-bar function.
#include "platform/ui/child_window.h"
#include "platform/ui/shade_control.h"

class TocWindow : public platform::ChildWindow, public platform::ShadeColorProvider {
    Q_OBJECT
public:
    explicit TocWindow(QWidget* mainWindow);
    ~TocWindow() override;

    void command(int id) override;
    // Redraws the spread.
    void refreshContents();
    // Gives open detail pages their OK command; false when none are open.
    bool closeDetailPages();
    // The main window became active.
    void takeActivation();

    std::optional<QColor> shadeColor(const platform::ShadeControl* shade) override;

private:
    void showAbout();
};
