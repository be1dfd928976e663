// Writes the program icon as PNG files for the desktop's icon theme: one
// <size>x<size>/kivrolen.png per size named on the command line, under a folder.
#include <QImage>
#include <QString>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "resources/pictures/pictures.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: kivrolen_icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString dir = folder + QString("/%1x%1").arg(size);
        if (!QDir().mkpath(dir) || !pictures::DrawProgramIcon(size).save(dir + "/kivrolen.png", "PNG")) {
            std::fprintf(stderr, "kivrolen_icons: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
