#pragma once
// The target directory edit of the installation dialog: its characters stand in
// white cells on a cyan field.
#include <QLineEdit>

namespace installer {

class TargetEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TargetEdit(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace installer
