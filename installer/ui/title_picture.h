#pragma once
// The title picture of the welcome window: the bitmap BITMAP_1 (278 x 117 pixels) at
// the top left corner of the window's client area.
#include <QImage>
#include <QWidget>

namespace installer {

inline constexpr int TitlePictureWidth = 278;
inline constexpr int TitlePictureHeight = 117;

// BITMAP_1: an open binder with the product's name, on the window's cyan.
QImage TitleBitmap();

class TitlePicture : public QWidget {
    Q_OBJECT
public:
    explicit TitlePicture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage bitmap_;
};

}  // namespace installer
