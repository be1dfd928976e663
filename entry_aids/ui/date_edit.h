#pragma once
// The Date field: an edit of 8 characters with the picture "##/##/##" that supplies the
// slashes as the digits are typed, shows a stored date in the display format of the
// options and gives it back in stored form. Its text is checked against the picture
// when the focus leaves it for a control other than OK and Cancel, on Tab, and when
// its dialog asks before closing with OK.
#include <QLineEdit>
#include <string>

namespace entry_aids {

class FieldEdit;

// The class name of date fields in templates; windows tell date fields by it.
inline constexpr const char* DateEditClassName = "DATEEDIT";

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    // `helpReference` as for FieldEdit::Attach; empty: the control's id at this time.
    explicit DateEdit(QWidget* parent, const std::string& helpReference = {});

    FieldEdit* fieldEdit() const { return fieldEdit_; }

    // Shows a date given in stored form ("YY/MM/DD" or empty) in the display format.
    void SetStoredDate(const std::string& storedDate);
    // The text in stored form.
    std::string storedDate() const;

    // True when the text is empty, fills the picture or is still the one the field was
    // given. Otherwise tells the user in the picture message, gives the focus back to
    // the field and answers false.
    bool validate();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool focusWentToCheckedControl() const;

    FieldEdit* fieldEdit_;
    QString given_;  // the text SetStoredDate showed
    bool checkPending_ = false;
};

}  // namespace entry_aids
