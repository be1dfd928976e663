#include "installer/ui/installer_app.h"

// The installer reads no command line.
int main(int argc, char** argv) { return installer::RunInstaller(argc, argv); }
