// sarnhold: the game launcher.
#include "Form1.h"

#include "launcher/core/LauncherSettings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sarnhold::Form1 window(launcher::defaultSettingsFolder());
    window.show();
    return app.exec();
}
