// vellmark: writes a mission's description.ext. Starts with the splash window,
// which loads and then shows the main window.
#include "builder/window/Form0.h"
#include "builder/window/Form1.h"
#include "builder/window/MapPicture.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellmark"));
    QApplication::setWindowIcon(vellmark::programIcon());

    vellmark::Form0 splash;
    const std::unique_ptr<vellmark::Form1> mainWindow = splash.load();
    return QApplication::exec();
}
