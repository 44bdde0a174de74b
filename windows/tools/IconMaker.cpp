// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a program's icon for Windows, all sizes in one .ico file, drawn by
// the program's own icon code:
//   windows_icon_maker vellmark|sarnhold FILE.ico
#include "builder/window/MapPicture.h"
#include "launcher/window/ProgramIcon.h"
#include "windows/IconFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "vellmark") != 0 && std::strcmp(argv[1], "sarnhold") != 0)) {
        std::fprintf(stderr, "Aufruf: windows_icon_maker vellmark|sarnhold DATEI.ico\n");
        return 2;
    }
    // Drawing needs a QGuiApplication but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::function<QImage(int)> draw =
        std::strcmp(argv[1], "vellmark") == 0
            ? std::function<QImage(int)>(vellmark::drawProgramIcon)
            : std::function<QImage(int)>(sarnhold::drawProgramIcon);
    // The sizes Explorer, the task bar and the Start menu ask for, at 100 % to 200 %.
    std::vector<QImage> pictures;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256})
        pictures.push_back(draw(size));
    const QByteArray bytes = windows::iconFile(pictures);
    QSaveFile file(QFile::decodeName(argv[2]));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", argv[2]);
        return 1;
    }
    return 0;
}
