#include "book_ui/hidden_password.h"

#include <QEvent>
#include <QLineEdit>

namespace book_ui {

namespace {

class PasswordCover : public QObject {
public:
    explicit PasswordCover(QLineEdit* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
        if (!field->hasFocus()) field->setEchoMode(QLineEdit::Password);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_) return false;
        if (event->type() == QEvent::FocusIn) field_->setEchoMode(QLineEdit::Normal);
        else if (event->type() == QEvent::FocusOut) field_->setEchoMode(QLineEdit::Password);
        return false;
    }

private:
    QLineEdit* field_;
};

}  // namespace

void HideUntilFocused(QLineEdit* field) {
    if (field != nullptr) new PasswordCover(field);
}

}  // namespace book_ui
