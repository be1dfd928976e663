#pragma once
// One day of the calendar's grid: a small window filled with its fill colour inside a
// 3-pixel frame, showing its day number. A left press is reported with the cell's
// index; the calendar decides what it means.
#include <QColor>
#include <QString>
#include <QWidget>

namespace entry_aids {

class DayCell : public QWidget {
    Q_OBJECT
public:
    DayCell(int index, QWidget* parent);

    int index() const { return index_; }
    QString text() const { return text_; }
    QColor frameColor() const { return frame_; }
    QColor fillColor() const { return fill_; }
    QColor textColor() const { return textColor_; }

    void setText(const QString& text);
    void setColors(const QColor& frame, const QColor& fill, const QColor& text);

signals:
    void pressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int index_;
    QString text_;
    QColor frame_;
    QColor fill_;
    QColor textColor_;
};

}  // namespace entry_aids
