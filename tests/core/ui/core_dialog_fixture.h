#pragma once
// What the window tests of the core dialogs share: the program's services, the test
// driver, and cheap verifiers.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <string>

#include "book_ui/program_services.h"
#include "core/book_options.h"
#include "core/book_password.h"
#include "core/ui/kivrolen_app.h"
#include "program/program_state.h"
#include "tests/support/test_driver.h"

namespace core_dialog_test {

class CoreDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's own set-up: its resource script and the control classes it uses.
        static const bool installed = book_ui::InstallProgramServices();
        ASSERT_TRUE(installed);
    }

    testing_driver::TestDriver driver_;
};

// Verifiers made at libsodium's lowest cost, so that the tests run fast; a verifier
// carries its cost, so the program checks them like any other.
inline core::Verifier CheapVerifier(const std::string& password) {
    std::optional<core::Verifier> verifier = core::MakeVerifier(
        core::SecureText(password), crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN);
    EXPECT_TRUE(verifier.has_value());
    return verifier.value_or(core::Verifier{});
}

inline std::string Pending() { return std::string(core::BookPassword().PendingPassword.view()); }

inline QLineEdit* Edit(testing_driver::DialogHandle& d, int id) {
    auto* edit = qobject_cast<QLineEdit*>(d.control(id));
    EXPECT_NE(edit, nullptr) << "control " << id << " is no edit";
    return edit;
}

inline QComboBox* Combo(testing_driver::DialogHandle& d, int id) {
    auto* box = qobject_cast<QComboBox*>(d.control(id));
    EXPECT_NE(box, nullptr) << "control " << id << " is no drop-down list";
    return box;
}

// Types text that QTest's key names do not cover (letters beyond ASCII) into an edit,
// one key event per character, as a keyboard layout with those letters sends them.
inline void TypeLetters(testing_driver::DialogHandle& d, int id, const QString& text) {
    d.focus(id);
    QWidget* target = d.control(id);
    if (target == nullptr) return;
    for (QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(target, &release);
    }
}

// Chooses an entry of a drop-down list with the keyboard, as a user would.
inline void ChooseEntry(testing_driver::DialogHandle& d, int id, int row) {
    d.focus(id);
    d.press(Qt::Key_Home);
    for (int i = 0; i < row; ++i) d.press(Qt::Key_Down);
}

}  // namespace core_dialog_test
