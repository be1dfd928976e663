/*
 * Turns the class name and style words of a template control into a Qt widget. Small makers read
 * the ControlTemplate and return a new child of the host, and BuiltInControlClasses ties them to
 * class names. Registration and lookup work on the table held in the window services and fold the
 * name first, so both reach the same entry whatever the letter case.
 */
#include "platform/ui/control_classes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <map>

#include "platform/letter_case.h"
#include "platform/ui/list_order.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/shade_control.h"
#include "platform/ui/text_limit.h"
#include "platform/ui/window_services.h"

namespace platform {

namespace {

// Radio buttons and check boxes answer a click anywhere in their rectangle, not only
// on their mark and text.
template <class Button>
class WholeRectButton : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& position) const override { return this->rect().contains(position); }
};
using RadioButton = WholeRectButton<QRadioButton>;
using CheckBox = WholeRectButton<QCheckBox>;

QString Text(const ControlTemplate& control) { return QString::fromStdString(control.text); }

QWidget* MakeShade(const ControlTemplate& control, QWidget* host) {
    // The first match wins and Panel stands when no style matches: BSS_GROUP together with
    // BSS_HDIP gives a Group.
    ShadeControl::Kind kind = ShadeControl::Kind::Panel;
    if (control.hasStyle("BSS_GROUP")) kind = ShadeControl::Kind::Group;
    else if (control.hasStyle("BSS_HDIP") || control.hasStyle("BSS_HBUMP")) kind = ShadeControl::Kind::HorizontalLine;
    else if (control.hasStyle("BSS_VDIP") || control.hasStyle("BSS_VBUMP")) kind = ShadeControl::Kind::VerticalLine;
    return new ShadeControl(kind, Text(control), host);
}

QWidget* MakeEdit(const ControlTemplate& control, QWidget* host) {
    if (control.hasStyle("ES_MULTILINE")) {
        auto* edit = new QPlainTextEdit(host);
        edit->setTabChangesFocus(true);
        edit->setPlainText(Text(control));
        if (control.textLimit > 0) LimitPlainText(edit, control.textLimit);
        return edit;
    }
    auto* edit = new QLineEdit(Text(control), host);
    if (control.hasStyle("ES_PASSWORD")) edit->setEchoMode(QLineEdit::Password);
    // A limit of 0 means none was given; passing it on would make a field that takes no
    // characters. A longer text is cut at the limit: with 5, "Monday" becomes "Monda".
    if (control.textLimit > 0) edit->setMaxLength(control.textLimit);
    return edit;
}

QWidget* MakeStatic(const ControlTemplate& control, QWidget* host) {
    if (control.hasStyle("SS_BLACKFRAME") || control.hasStyle("SS_BLACKRECT")) {
        auto* frame = new QFrame(host);
        frame->setStyleSheet(control.hasStyle("SS_BLACKRECT") ? "background: black;"
                                                              : "border: 1px solid black;");
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        return frame;
    }
    auto* label = new QLabel(Text(control), host);
    // Without this the label guesses the format, and a text that looks like markup would lose its
    // tags.
    label->setTextFormat(Qt::PlainText);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (control.hasStyle("SS_CENTER")) alignment = Qt::AlignHCenter;
    else if (control.hasStyle("SS_RIGHT")) alignment = Qt::AlignRight;
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(!control.hasStyle("SS_LEFTNOWORDWRAP") && !control.hasStyle("SS_SIMPLE"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* MakeComboBox(const ControlTemplate& control, QWidget* host) {
    auto* box = new QComboBox(host);
    box->setEditable(!control.hasStyle("CBS_DROPDOWNLIST"));
    // The policy governs only entries the user types and confirms; entries added by code stay
    // where the code puts them, even with CBS_SORT.
    box->setInsertPolicy(control.hasStyle("CBS_SORT") ? QComboBox::InsertAlphabetically
                                                      : QComboBox::NoInsert);
    box->setMaxVisibleItems(12);
    // Needs setEditable to have run, since a box that is not editable has no line edit and
    // lineEdit() is null.
    if (box->isEditable() && control.textLimit > 0) box->lineEdit()->setMaxLength(control.textLimit);
    return box;
}

QWidget* MakeListBox(const ControlTemplate& control, QWidget* host) {
    auto* list = new QListWidget(host);
    // Connected while the list is still empty, so every later entry passes through the ordering.
    if (control.hasStyle("LBS_SORT")) KeepInListOrder(list);
    list->setSelectionMode(control.hasStyle("LBS_MULTIPLESEL") || control.hasStyle("LBS_EXTENDEDSEL")
                               ? QAbstractItemView::MultiSelection
                               : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

QWidget* MakeButton(const ControlTemplate& control, QWidget* host) {
    if (control.hasStyle("BS_AUTORADIOBUTTON") || control.hasStyle("BS_RADIOBUTTON")) {
        return new RadioButton(Text(control), host);
    }
    if (control.hasStyle("BS_AUTOCHECKBOX") || control.hasStyle("BS_CHECKBOX")) {
        return new CheckBox(Text(control), host);
    }
    if (control.hasStyle("BS_GROUPBOX")) {
        auto* group = new QGroupBox(Text(control), host);
        // The controls inside the frame are children of the host, not of the group box, so the box
        // must let clicks through to whatever lies beneath it.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    auto* button = new QPushButton(Text(control), host);
    // In a QDialog a push button is otherwise auto-default and would take Enter whenever it has
    // the focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Keys must be written in the form FoldedText gives, since lookup compares the folded name
// exactly.
std::map<std::string, ControlFactory> BuiltInControlClasses() {
    std::map<std::string, ControlFactory> classes;
    classes["BORBTN"] = [](const ControlTemplate& c, QWidget* host) -> QWidget* {
        return new PictureButton(c.id, Text(c), host);
    };
    classes["BORSHADE"] = MakeShade;
    classes["BORRADIO"] = [](const ControlTemplate& c, QWidget* host) -> QWidget* {
        return new RadioButton(Text(c), host);
    };
    classes["BORCHECK"] = [](const ControlTemplate& c, QWidget* host) -> QWidget* {
        return new CheckBox(Text(c), host);
    };
    classes["EDIT"] = MakeEdit;
    classes["COMBOBOX"] = MakeComboBox;
    classes["LISTBOX"] = MakeListBox;
    classes["STATIC"] = MakeStatic;
    classes["BUTTON"] = MakeButton;
    return classes;
}

void RegisterControlClass(const std::string& name, ControlFactory factory) {
    Services().controlClasses[FoldedText(name)] = std::move(factory);
}

bool IsControlClassRegistered(const std::string& name) { return FindControlClass(name) != nullptr; }

// Null for an unknown name. The pointer aims into the table: it outlives registrations of other
// names, because a map does not move its entries, but registering the same name changes the
// factory behind it.
const ControlFactory* FindControlClass(const std::string& name) {
    auto found = Services().controlClasses.find(FoldedText(name));
    return found == Services().controlClasses.end() ? nullptr : &found->second;
}

}  // namespace platform
