#pragma once
// The back of the ring binder between the two page areas (shades 127 and 128) of the
// table of contents and the detail pages: bitmap 1803 stretched onto a target size.
#include <QWidget>

namespace book_ui {

class SpineControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int Id = 803;
    static constexpr int BitmapId = 1803;

    SpineControl(QWidget* parent, int targetWidth, int targetHeight);
    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int targetWidth_;
    int targetHeight_;
};

// Makes the spine of a window that holds the page areas 127 and 128, once its
// controls exist. The target size is the gap between the areas: the left edge of 128
// minus the right edge of 127 by the bottom of 127 minus the top of 128. A control 803
// of the window's template gives the spine its place and is replaced; without one
// the spine fills the gap. Null when an area is missing.
SpineControl* CreateSpine(QWidget* window);

}  // namespace book_ui
