#pragma once
// The installation's progress bar as assistive technology sees it: a progress bar
// named "Installation Progress" whose value is the percentage done.
#include <QAccessibleWidget>

namespace installer {

class ProgressBar;

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressBarAccessible(ProgressBar* bar);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

void RegisterProgressBarAccessible();

}  // namespace installer
