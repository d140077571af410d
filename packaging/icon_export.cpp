// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon, as the windows draw it: PNG files for the desktop's icon theme
// (icon_export FOLDER NAME SIZE... gives FOLDER/SIZExSIZE/apps/NAME.png for each size), or one
// Windows icon file holding every size (icon_export --ico FILE.ico SIZE...).
#include "ui/artwork.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdio>

namespace {

void append_le(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// An icon file whose images are PNG files, as Windows reads them since Vista: a header, one
// sixteen-byte entry per size (0 stands for 256), then the images.
QByteArray icon_file(const QList<int>& sizes) {
    QList<QByteArray> images;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!corvane::program_icon_image(size).save(&buffer, "PNG"))
            return {};
        images.append(png);
    }
    QByteArray file;
    append_le(file, 0, 2);
    append_le(file, 1, 2); // an icon, not a cursor
    append_le(file, static_cast<quint32>(sizes.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const quint32 side = sizes[i] >= 256 ? 0 : static_cast<quint32>(sizes[i]);
        append_le(file, side, 1);
        append_le(file, side, 1);
        append_le(file, 0, 2);  // no palette
        append_le(file, 1, 2);  // planes
        append_le(file, 32, 2); // bits per pixel
        append_le(file, static_cast<quint32>(images[i].size()), 4);
        append_le(file, offset, 4);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images)
        file.append(image);
    return file;
}

QList<int> sizes_of(int argc, char** argv, int first) {
    QList<int> sizes;
    for (int i = first; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0 || size > 256)
            return {};
        sizes.append(size);
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    const bool ico = argc >= 2 && QByteArray(argv[1]) == "--ico";
    const QList<int> sizes = sizes_of(argc, argv, 3);
    if (argc < 4 || sizes.isEmpty()) {
        std::fprintf(stderr, "usage: icon_export FOLDER NAME SIZE...\n"
                             "       icon_export --ico FILE.ico SIZE...\n");
        return 2;
    }
    if (ico) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = icon_file(sizes);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "icon_export: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : sizes) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = apps + "/" + name + ".png";
        if (!QDir().mkpath(apps) || !corvane::program_icon_image(size).save(file, "PNG")) {
            std::fprintf(stderr, "icon_export: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
