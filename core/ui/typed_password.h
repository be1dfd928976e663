#pragma once
// Typed passwords kept out of the toolkit. A guarded masked edit never holds what is
// typed: each character goes into the guard and the edit gets a mask character in its
// place, so that neither its text nor its undo history ever holds the password.
// Taking the text out wipes the guard and empties the edit.
#include <QObject>
#include <array>

#include "core/secure_text.h"

class QLineEdit;
class QString;

namespace core {

class PasswordEditGuard : public QObject {
    Q_OBJECT
public:
    // Becomes the edit's child and filter; the edit is emptied.
    explicit PasswordEditGuard(QLineEdit* edit);
    ~PasswordEditGuard() override;

    // What was typed, as UTF-8; the guard and the edit are empty afterwards.
    SecureText take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaces the edit's selection by `text`, as far as the edit's limit allows.
    void insert(const QString& text);
    void remove(int start, int count);
    void wipe();

    QLineEdit* edit_;
    std::array<char32_t, 64> typed_{};
    int length_ = 0;
};

// Guards the edit unless it is guarded already.
void GuardPasswordEdit(QLineEdit* edit);

// The text typed into a guarded edit; the edit is empty afterwards. Empty for a
// missing or unguarded edit.
SecureText TakeTypedPassword(QLineEdit* edit);

}  // namespace core
