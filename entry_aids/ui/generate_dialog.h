#pragma once
// "GENERATE PASSWORD" (GENERATE_DLG): makes 1, 5 or 10 random passwords of a chosen
// length and character set, lists them, and gives back the one chosen into its
// Selected Password field. Nothing survives from one opening to the next.
#include <QString>

#include "platform/ui/dialog.h"

class QLineEdit;

namespace entry_aids {

inline constexpr int GenerateOneButton = 100;
inline constexpr int GenerateFiveButton = 101;
inline constexpr int GenerateTenButton = 102;
inline constexpr int PasswordLengthEdit = 103;
inline constexpr int UpperCaseButton = 104;
inline constexpr int LettersButton = 105;
inline constexpr int LettersAndDigitsButton = 106;
inline constexpr int PrintableButton = 107;
inline constexpr int PasswordList = 108;
inline constexpr int SelectedPasswordEdit = 111;
inline constexpr int GenerateButton = 265;
inline constexpr int AddButton = 266;
inline constexpr int GenerateHelpButton = 998;

class GenerateDialog : public platform::Dialog {
    Q_OBJECT
public:
    explicit GenerateDialog(QWidget* owner);

    // The Selected Password field's text as OK found it.
    const QString& result() const { return result_; }

    void command(int id) override;

protected:
    void setupWindow() override;
    bool canClose() override;
    void okPressed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the length field holds a whole number in range. Otherwise tells the
    // user, gives the focus back to the field and answers false.
    bool validateLength();
    bool focusWentToCheckedControl() const;
    void generate();
    void takeSelectedEntry();

    QLineEdit* lengthEdit_ = nullptr;
    QString result_;
    bool lengthCheckShown_ = false;
    bool checkPending_ = false;
};

// Runs the generator for `passwordField`: on OK the field's text becomes the result,
// also when that is empty; on Cancel the field is left as it was.
void GeneratePasswordFor(QWidget* owner, QWidget* passwordField);

}  // namespace entry_aids
