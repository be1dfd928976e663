#pragma once
// Start-up of the installer program.

namespace installer {

// The services the installer's windows need: message boxes, beeps, its control
// classes and its dialog templates. False (told in a box) when the templates are faulty.
bool InstallInstallerServices();

// The whole run: one copy per user, then the main window until it ends.
int RunInstaller(int argc, char** argv);

}  // namespace installer
