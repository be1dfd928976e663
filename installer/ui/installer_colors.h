#pragma once
// The installer's own colours: its windows and their static texts are cyan, the
// progress bar navy on white.
#include <QColor>

namespace installer {

inline const QColor InstallerCyan(0, 255, 255);
inline const QColor ProgressNavy(0, 0, 128);

}  // namespace installer
