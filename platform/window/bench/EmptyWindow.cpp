// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the start-up measurements: a Qt program that shows one
// empty window and does nothing else.
//   empty_qt_window [WIDTHxHEIGHT] [--textbox]
// The size is the measured window's (default 639x305, the launcher's). With
// "--textbox" the window holds one text box, which is enough for Qt to ask the
// session's D-Bus whether a screen reader runs, as every window with a text
// box does.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Leer"));
    int width = 639;
    int height = 305;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--textbox") == 0)
            new QLineEdit(&window);
        else
            std::sscanf(argv[i], "%dx%d", &width, &height);
    }
    window.resize(width, height);
    window.show();
    return app.exec();
}
