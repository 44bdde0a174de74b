// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the splash screen's picture when the program is built and writes it
// as a C++ source file with its pixels:
//
//   splash_picture_maker OUTPUT.cpp
//
// The file is written whole or not at all.
#include "builder/window/MapPicture.h"
#include "builder/window/SplashPicture.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const QImage picture = vellmark::drawMapExcerpt(800, 600)
                               .copy(vellmark::kSplashPictureLeft, vellmark::kSplashPictureTop,
                                     vellmark::kSplashPictureWidth, vellmark::kSplashPictureHeight)
                               .convertToFormat(QImage::Format_RGB32);

    QByteArray source = "// Written by splash_picture_maker when the program is built.\n"
                        "#include \"builder/window/SplashPicture.h\"\n\n"
                        "namespace vellmark {\n\n"
                        "alignas(16) extern const char kSplashPicturePixels[] =\n";
    // Every byte as a three-digit octal escape, except plain letters and
    // digits; 64 bytes to a line.
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(picture.constScanLine(y));
        const int bytes = picture.width() * 4;
        for (int start = 0; start < bytes; start += 64) {
            source += "    \"";
            for (int i = start; i < bytes && i < start + 64; ++i) {
                const unsigned char c = row[i];
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                    source += static_cast<char>(c);
                } else {
                    char escaped[5];
                    std::snprintf(escaped, sizeof escaped, "\\%03o", c);
                    source += escaped;
                }
            }
            source += "\"\n";
        }
    }
    source += ";\n\n} // namespace vellmark\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
