// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon, as the windows draw it, to PNG files for the desktop's icon theme:
// icon_export FOLDER NAME SIZE... gives FOLDER/SIZExSIZE/apps/NAME.png for each size.
#include "ui/artwork.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icon_export FOLDER NAME SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = apps + "/" + name + ".png";
        if (size <= 0 || !QDir().mkpath(apps) ||
            !corvane::program_icon_image(size).save(file, "PNG")) {
            std::fprintf(stderr, "icon_export: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
