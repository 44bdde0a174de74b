// sarnhold: the game launcher.
#include "MainWindow.h"
#include "ProgramIcon.h"

#include "launcher/core/LauncherSettings.h"
#include "platform/window/ProgramOptions.h"

#include <QApplication>

int main(int argc, char** argv) {
    const platform::ProgramStart start = platform::readProgramOptions(
        argc, argv,
        {"sarnhold", platform::packageVersion(), "de.kelvoran_gruppe.sarnhold",
         QStringLiteral("Startet ArmA mit den angehakten Startparametern und Mod-Ordnern.\n"),
         QString()});
    if (start.exitCode) {
        return *start.exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(sarnhold::programIcon());
    sarnhold::MainWindow window(launcher::defaultSettingsFolder());
    window.show();
    return app.exec();
}
