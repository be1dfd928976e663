/*
 * Shows the whole text of a line edit as its tooltip while the text is too wide for it.
 */
#include "platform/ui/whole_text_tip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

namespace platform {

namespace {

class WholeTextTip : public QObject {
public:
    explicit WholeTextTip(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_ || event->type() != QEvent::ToolTip || !edit_->toolTip().isEmpty()) return false;
        // The left margin stands for both sides, and 4 pixels more are taken off: a contents width
        // of 100 with a margin of 2 leaves 92, so a text 93 wide gets the tip.
        const int room = edit_->contentsRect().width() - 2 * edit_->textMargins().left() - 4;
        // Other echo modes never get the tip, which would show a hidden password in clear.
        const bool cut = edit_->echoMode() == QLineEdit::Normal &&
                         edit_->fontMetrics().horizontalAdvance(edit_->text()) > room;
        if (cut) QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), edit_->text(), edit_);
        else QToolTip::hideText();
        return true;
    }

private:
    QLineEdit* edit_;
};

}  // namespace

void ShowWholeTextAsTip(QLineEdit* edit) {
    if (edit != nullptr) new WholeTextTip(edit);
}

}  // namespace platform
