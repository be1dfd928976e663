#include "core/ui/kivrolen_app.h"

#include <QApplication>

int KivrolenApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    return 0;
}
