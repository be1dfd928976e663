#pragma once
// "OPTIONS" (OPTIONS_DLG): the three summary columns, the date display format and the
// book password. The dialog works on copies; only OK puts them into force, and the
// table of contents learns of the changes through the reactions it hands in.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/book_password.h"
#include "core/ui/security_settings.h"
#include "platform/ui/dialog.h"

namespace core {

inline constexpr int FirstColumnList = 129;
inline constexpr int SecondColumnList = 127;
inline constexpr int ThirdColumnList = 128;
inline constexpr int DdMmYyButton = 113;
inline constexpr int MmDdYyButton = 112;
inline constexpr int YyMmDdButton = 111;
inline constexpr int PasswordCheckBox = 107;
inline constexpr int SetPasswordButton = 108;
inline constexpr int SecurityButton = 109;

// What the table of contents does after OK.
struct OptionsReactions {
    // Shows the titles of these fields over its three columns.
    std::function<void(int c1, int c2, int c3)> ShowColumnTitles;
    // Goes back to its first spread and redraws itself.
    std::function<void()> showFirstSpread;
    // The book is encrypted under a new key (a new password, or "Password" turned on):
    // what the folder holds under `previous` (none: readable) is written under it now.
    std::function<void(const BookKey* previous)> encryptionChanged;
};

class OptionsDialog : public platform::Dialog {
    Q_OBJECT
public:
    // `states`: the radio buttons' and the check box's words, in the options file's
    // order; set up from it, and written back on OK.
    OptionsDialog(QWidget* owner, std::vector<uint16_t>& states);

    // The shown state of the "Password" check box.
    bool PasswordBoxOn = false;

    // The field index chosen in each list, first column first (valid after OK).
    const std::array<int16_t, 3>& chosenColumns() const { return columns_; }
    // The settings the Security dialog accepted, or none.
    const std::optional<SecuritySettings>& chosenSecurity() const { return security_; }

    void command(int id) override;

protected:
    void setupWindow() override;
    void okPressed() override;

private:
    std::vector<uint16_t>& states_;
    std::array<int16_t, 3> columns_{};
    std::optional<SecuritySettings> security_;
};

// Told when OK turns "Password" off for a book that was encrypted: its password is not
// kept in the file, so turning the box on again after a restart needs a new one.
inline constexpr const char* UnencryptedSaveText =
    "The book will be saved without encryption and without its password.";
// OK with "Password" on and no password to protect the book with: the dialog stays open.
inline constexpr const char* NoPasswordText = "Set a password first, or clear the Password box.";

// Runs the Options dialog on the program's options and book password; true when it
// ended with OK. A password set in it becomes a key made at the given cost.
bool ShowOptionsDialog(QWidget* owner, const OptionsReactions& reactions,
                       unsigned long long opslimit = KeyOpsLimit,
                       std::size_t memlimit = KeyMemLimit);

}  // namespace core
