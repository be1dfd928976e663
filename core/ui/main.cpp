#include "core/ui/kivrolen_app.h"

// The program reads no command line.
int main(int argc, char** argv) { return core::KivrolenApp::Run(argc, argv); }
