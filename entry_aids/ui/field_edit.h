#pragma once
// The behaviour the record fields add to an ordinary edit: an own colour pair, the
// caret at the start on focus, Enter that never replaces a selection, and reports of
// focus loss, short texts and double clicks to the window. It is attached to an edit
// that already exists (a template's EDIT), as a child of it that watches its events.
#include <QObject>
#include <string>

#include "appearance/ui/color_pair_control.h"

class QEvent;
class QKeyEvent;
class QWidget;

namespace entry_aids {

class FieldEdit : public QObject, public appearance::ColorPairControl {
    Q_OBJECT
public:
    // Makes `edit` a field edit: a QLineEdit, or a QPlainTextEdit for a multi-line field
    // (nullptr for any other widget). `textLimit` is the number of characters the user
    // can type (0: no limit of its own). The right press opens the help dialog
    // `helpReference`, by default the one numbered after the control's id, so attach
    // once the id is given. An edit is attached once; again, the first attachment
    // is answered.
    static FieldEdit* Attach(QWidget* edit, int textLimit, const std::string& helpReference = {});
    // The field edit attached to `edit`, or nullptr.
    static FieldEdit* Of(const QWidget* edit);

    // Takes the pair and repaints, only when either colour differs from the current.
    void takeColorPair(const appearance::ColorPair& pair) override;
    appearance::ColorPair colorPair() const override { return colors_; }

signals:
    // Sent as the edit loses the focus, before anything else reacts to it.
    void focusLost(int id);
    // Posted after a typed character left the text 0 or 1 characters long.
    void lengthBecameShort(int id, int length);
    // Posted on a double click with the left button.
    void doubleClicked(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldEdit(QWidget* edit, QWidget* mouseTarget);

    // The edit handles the event, then the field edit adds its part.
    void deliver(QEvent* event);
    bool keyPressed(QKeyEvent* event);
    void caretToStart();
    void collapseSelectionToEnd();
    // The text's length in characters when it is 0 or 1, otherwise -1.
    int shortLength() const;
    void applyColors();
    int id() const;

    QWidget* edit_;
    QWidget* mouseTarget_;  // the edit, or the viewport of a multi-line one
    appearance::ColorPair colors_;
};

}  // namespace entry_aids
