#include "book_ui/main_window_accessible.h"

#include <QAccessibleWidget>

#include "book_ui/main_window.h"
#include "platform/ui/accessible_factory.h"

namespace book_ui {

void RegisterMainWindowAccessible() {
    platform::RegisterAccessible(MainWindow::staticMetaObject.className(), [](QWidget* widget) -> QAccessibleInterface* {
        return new QAccessibleWidget(widget, QAccessible::Window);
    });
}

}  // namespace book_ui
