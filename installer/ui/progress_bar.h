#pragma once
// The installation's progress: its whole area white, then navy from the left edge to
// value percent of its width.
#include <QWidget>

namespace installer {

class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent);

    int value() const { return value_; }
    // 0 to 100; repaints.
    void setValue(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
};

}  // namespace installer
