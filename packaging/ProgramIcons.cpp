// SPDX-License-Identifier: GPL-3.0-or-later
// Writes both programs' icons as PNG files into a hicolor icon theme folder:
//   program_icons FOLDER
// gives FOLDER/<n>x<n>/apps/<menu entry name>.png for every size a desktop
// menu asks for, and FOLDER/scalable/apps/<name>.svg for sarnhold, whose icon
// is drawn as shapes (vellmark's is a map computed pixel by pixel). The icons
// are the ones the programs draw for their windows.
#include "builder/window/MapPicture.h"
#include "launcher/window/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: program_icons ORDNER\n");
        return 2;
    }
    // Drawing needs a QGuiApplication but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir theme(QFile::decodeName(argv[1]));

    const std::pair<const char*, std::function<QImage(int)>> programs[] = {
        {"de.kelvoran_gruppe.vellmark", vellmark::drawProgramIcon},
        {"de.kelvoran_gruppe.sarnhold", sarnhold::drawProgramIcon},
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(folder)) {
            std::fprintf(stderr, "Ordner %s kann nicht angelegt werden.\n",
                         qPrintable(theme.filePath(folder)));
            return 1;
        }
        for (const auto& [name, draw] : programs) {
            const QString file = theme.filePath(folder + "/" + name + ".png");
            if (!draw(size).save(file, "PNG")) {
                std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", qPrintable(file));
                return 1;
            }
        }
    }

    const QString scalable = QStringLiteral("scalable/apps");
    const QString svg = theme.filePath(scalable + "/de.kelvoran_gruppe.sarnhold.svg");
    if (!theme.mkpath(scalable)) {
        std::fprintf(stderr, "Ordner %s kann nicht angelegt werden.\n",
                     qPrintable(theme.filePath(scalable)));
        return 1;
    }
    QSvgGenerator generator;
    generator.setFileName(svg);
    generator.setSize(QSize(64, 64));
    generator.setViewBox(QRect(0, 0, 64, 64));
    generator.setTitle(QStringLiteral("Sarnhold"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", qPrintable(svg));
        return 1;
    }
    sarnhold::paintProgramIcon(painter, 64);
    painter.end();
    return 0;
}
