// sarnhold: the game launcher.
#include "MainWindow.h"

#include "launcher/core/LauncherSettings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sarnhold::MainWindow window(launcher::defaultSettingsFolder());
    window.show();
    return app.exec();
}
