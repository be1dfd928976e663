#pragma once
// The program's frame: a fixed-size window whose client area is exactly the table of
// contents. It routes commands to the table of contents and closes the program in
// the fixed order: every modal run ends first (open detail pages get their OK), then
// destroying the table of contents saves.
#include <QWidget>

namespace program {
class BookReading;
}

namespace book_ui {

class TocWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(const QString& title);
    ~MainWindow() override;

    // Creates and shows the table of contents, which starts on the book `reading`
    // reads when given; false when it cannot be made.
    bool setupWindow(program::BookReading* reading = nullptr);
    TocWindow* child() const { return child_; }
    // A command from the accelerators.
    void command(int id);
    // The user's close request ("E&xit", the close box, Alt+F4).
    void requestClose();

    // True once the program's close has begun.
    static bool Closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TocWindow* child_ = nullptr;
};

}  // namespace book_ui
