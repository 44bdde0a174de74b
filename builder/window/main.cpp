// vellmark: writes a mission's description.ext. Starts with the splash window,
// which loads and then shows the main window.
#include "builder/window/Form0.h"
#include "builder/window/Form1.h"
#include "builder/window/MapPicture.h"
#include "platform/window/ProgramOptions.h"

#include <QApplication>

int main(int argc, char** argv) {
    const platform::ProgramStart start = platform::readProgramOptions(
        argc, argv,
        {"vellmark", platform::packageVersion(), "de.kelvoran_gruppe.vellmark",
         QStringLiteral(
             "Erstellt die description.ext einer ArmA-Mission.\n\n"
             "  ORDNER         der Missionsordner, in den description.ext geschrieben wird;\n"
             "                 ohne Angabe der aktuelle Arbeitsordner\n"),
         QStringLiteral("ORDNER")});
    if (start.exitCode) {
        return *start.exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellmark"));
    QApplication::setWindowIcon(vellmark::programIcon());

    vellmark::Form0 splash;
    const std::unique_ptr<vellmark::Form1> mainWindow = splash.load();
    return QApplication::exec();
}
