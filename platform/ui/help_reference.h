#pragma once
// Context help: a control carries a help reference (the name of the help dialog its
// right mouse press opens: a number stands for the dialog of that number). The book's
// look decides how help dialogs appear and installs the presenter; a reference of "0"
// or an empty one means the control has no help.
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace platform {

// Shows the help dialog `resourceName` modally, owned by `owner`.
using HelpPresenter = std::function<void(QWidget* owner, const std::string& resourceName)>;

void SetHelpPresenter(HelpPresenter presenter);
void ShowHelp(QWidget* owner, const std::string& resourceName);

// Gives `control` (and the inner widgets it is made of, such as the edit and list of a
// combo box) a help reference: a right press on any of them opens the help dialog
// once, owned by the control's parent.
void SetHelpReference(QWidget* control, const std::string& reference);
// The control's help reference, or empty.
std::string HelpReferenceOf(const QWidget* control);

// A pop-up menu's items explain themselves too: a right press or F1 on an item given
// a reference closes the menu and opens that help dialog, owned by `owner`, instead of
// the item's command.
void SetMenuHelp(QMenu* menu, QWidget* owner);
void SetHelpReference(QAction* item, const std::string& reference);

}  // namespace platform
