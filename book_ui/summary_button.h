#pragma once
// A push button of the table of contents that paints its own columns of text. It
// reports a click to its window after the press has ended (queued, so the window
// acts once the button is released), and a right press, Shift+F10 or the Menu key
// either asks its window for the quick record view or opens the button's help. Its
// whole text is its accessible name and, when the columns cut it, its tooltip; the
// arrow keys, Home and End are its window's to move the focus with, and Tab leaves the
// summary buttons for the next control that is not one.
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appearance/ui/color_pair_control.h"
#include "book_ui/column_item.h"

namespace book_ui {

class SummaryButton : public QWidget, public appearance::ColorPairControl {
    Q_OBJECT
public:
    // Takes the colours of slots 0 and 1 of the current scheme; its help reference is
    // its own id; the quick record view is off. The click reaches `parent`'s command
    // when the parent is a template window.
    SummaryButton(int id, QWidget* parent);

    int id() const { return id_; }
    void setHelpReference(const std::string& reference) { helpReference_ = reference; }
    const std::string& helpReference() const { return helpReference_; }
    void setQuickView(bool on) { quickView_ = on; }
    bool quickView() const { return quickView_; }

    // Stores both colours; repaints when either changed.
    void setSummaryButtonColors(appearance::ColorValue text, appearance::ColorValue background);
    void takeColorPair(const appearance::ColorPair& pair) override;
    appearance::ColorPair colorPair() const override { return colors_; }

    // Takes the list (none: a blank button), releases the previous one, clears the
    // pressed state and repaints.
    void setColumns(std::unique_ptr<std::vector<ColumnItem>> columns);
    const std::vector<ColumnItem>* columns() const { return columns_.get(); }
    // The button's text: that of its first column, or empty.
    QString firstColumnText() const;
    // What the button stands for, whole: its accessible name and, when the columns
    // cut it, its tooltip. A change is announced to assistive technology.
    void setWholeText(const QString& text);
    const QString& wholeText() const { return wholeText_; }
    // What a click does, as the accessible Press action.
    void press() { postClick(); }
    // The pop-up menu (or the help) asked for from the keyboard, at the button.
    void openMenuFromKeyboard();

    void setPressedState(bool pressed);
    bool isPressed() const { return pressed_; }

signals:
    void clicked(int id);
    // A right press with the quick record view on, at that screen position.
    void quickViewRequested(int id, QPoint screenPosition);
    // An arrow key, Home or End pressed on the button.
    void moveRequested(int id, int key);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void capture();
    void releaseCapture();
    bool captured() const { return captured_; }
    void postClick();
    void askForMenu(QPoint screenPosition);
    // The columns, as painted, cut a text: measured when a tooltip is asked for, not
    // at every paint.
    bool textCut() const;

    int id_;
    std::string helpReference_;
    bool quickView_ = false;
    bool pressed_ = false;
    // Between a left press on the button and its release.
    bool leftDown_ = false;
    bool captured_ = false;
    appearance::ColorPair colors_;
    std::unique_ptr<std::vector<ColumnItem>> columns_;
    QString wholeText_;
};

// The font of the texts that do not fit a button in the window's own font.
QFont SummaryFont();

// Lets templates place summary buttons (class "SummaryButton").
void RegisterSummaryButtonClass();

}  // namespace book_ui
