#pragma once
// A push button that shows bitmap faces chosen by its control id N: 1000+N normal,
// 3000+N pressed, 5000+N with the keyboard focus. Without faces it is an ordinary
// button showing its text.
#include <QPushButton>

namespace platform {

class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(int id, const QString& text, QWidget* parent);

    bool hasFaces() const { return !normal_.isNull(); }
    // Places the button on a template rectangle: a button with faces takes the size
    // of its picture, centred on that rectangle.
    void place(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    QImage normal_;
    QImage pressed_;
    QImage focused_;
};

}  // namespace platform
