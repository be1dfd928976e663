#pragma once
// The program's frame: a fixed-size window whose client area is exactly the table of
// contents. It routes commands to the table of contents and closes the program in
// the fixed order: open detail pages first, then the table of contents, which saves.
#include <QWidget>

class TocWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(const QString& title);
    ~MainWindow() override;

    // Creates and shows the table of contents; false when it cannot be made.
    bool setupWindow();
    TocWindow* child() const { return child_; }
    // A command from the accelerators.
    void command(int id);
    // The close request (posted by "E&xit", the session's end).
    void requestClose();

    static bool Closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TocWindow* child_ = nullptr;
};
