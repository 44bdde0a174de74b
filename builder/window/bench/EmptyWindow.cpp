// The baseline for the splash screen's start: a Qt program that shows one
// empty window of the splash screen's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(593, 333);
    window.show();
    return QApplication::exec();
}
