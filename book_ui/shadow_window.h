#pragma once
// A dark grey rectangle on the screen beside a help dialog, its drop shadow. It is a
// disabled window that never takes the focus or the activation.
#include <QWidget>

namespace book_ui {

class ShadowWindow : public QWidget {
    Q_OBJECT
public:
    // Placed at `screenRect`, hidden until shown; lives no longer than `owner`.
    ShadowWindow(const QRect& screenRect, QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace book_ui
