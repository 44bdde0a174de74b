// The baseline of the start-up benchmark: a Qt program that shows one empty
// window of the main window's size and does nothing else. With "--textbox"
// the window holds one text box, which is enough for Qt to ask the session's
// D-Bus whether a screen reader runs, as every window with a text box does.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Leer"));
    window.resize(639, 305);
    if (argc > 1 && std::strcmp(argv[1], "--textbox") == 0)
        new QLineEdit(&window);
    window.show();
    return app.exec();
}
