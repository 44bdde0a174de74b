// The baseline of the start-up benchmark: a Qt program that shows one empty
// window of the main window's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Leer"));
    window.resize(639, 305);
    window.show();
    return app.exec();
}
