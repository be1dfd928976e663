#pragma once
// A summary button as assistive technology sees it: a push button named by the fields
// it shows, with Press (opening the record) and ShowMenu (its pop-up menu).
#include <QAccessibleWidget>

namespace book_ui {

class SummaryButton;

class SummaryButtonAccessible : public QAccessibleWidget {
public:
    explicit SummaryButtonAccessible(SummaryButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    SummaryButton* button() const;
};

// Makes Qt ask for this interface for every summary button.
void RegisterSummaryButtonAccessible();

}  // namespace book_ui
