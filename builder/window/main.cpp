// SPDX-License-Identifier: GPL-3.0-or-later
// vellmark: writes a mission's description.ext. Starts with the splash screen,
// which loads and then shows the main window.
//
//   vellmark [FOLDER]   FOLDER: where description.ext goes (the working folder)
#include "builder/window/MainWindow.h"
#include "builder/window/MapPicture.h"
#include "builder/window/MissionFolder.h"
#include "builder/window/SplashScreen.h"

#include "platform/window/Desktop.h"
#include "platform/window/ProgramOptions.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    const platform::ProgramStart start = platform::readProgramOptions(
        argc, argv,
        {"vellmark", platform::packageVersion(), "de.kelvoran_gruppe.vellmark",
         QStringLiteral(
             "Erstellt die description.ext einer ArmA-Mission.\n\n"
             "  ORDNER         der Missionsordner, in den description.ext geschrieben wird;\n"
             "                 ohne Angabe der aktuelle Arbeitsordner\n"),
         QStringLiteral("ORDNER"), /*checksArgumentCount=*/true});
    if (start.exitCode) {
        return *start.exitCode;
    }
    QApplication app(argc, argv);
    platform::windowSystemStarted();
    QApplication::setApplicationName(QStringLiteral("Vellmark"));
    // Two folders, an empty name or a missing folder are told in a window, as
    // the program is mostly started from a menu where no one reads the
    // terminal.
    if (const int refused = vellmark::missionFolder::useArguments(start.arguments); refused != 0) {
        return refused;
    }

    // The splash first of all; the icon is drawn while it shows.
    vellmark::SplashScreen splash;
    splash.present();
    QApplication::setWindowIcon(vellmark::programIcon());
    // Qt's own texts (the folder dialog, the edit fields' context menus) in
    // German.
    platform::installQtTranslation();
    const std::unique_ptr<vellmark::MainWindow> mainWindow = splash.load();
    // Started from the desktop's menu the program works in the home folder,
    // started from Explorer in its own folder: neither is a mission's folder.
    mainWindow->askForFolderBeforeWriting(vellmark::missionFolder::asksForFolder(start.arguments));
    // Once the window shows: a mission's existing description.ext is offered
    // for editing.
    QTimer::singleShot(0, mainWindow.get(),
                       [&mainWindow] { mainWindow->offerExistingDescription(); });
    return QApplication::exec();
}
