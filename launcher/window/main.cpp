// SPDX-License-Identifier: GPL-3.0-or-later
// sarnhold: the game launcher.
#include "MainWindow.h"
#include "ProgramIcon.h"

#include "launcher/core/LauncherSettings.h"
#include "platform/window/Desktop.h"
#include "platform/window/LaterStarts.h"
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
    // One sarnhold per user, desktop and settings folder: a second start there
    // shows the running window and ends; one on another desktop or with
    // other settings opens a window of its own.
    const std::filesystem::path settingsFolder = launcher::defaultSettingsFolder();
    platform::SingleInstance instance("de.kelvoran_gruppe.sarnhold", settingsFolder);
    if (instance.role() == platform::SingleInstance::Role::Second)
        return 0;
    QApplication app(argc, argv);
    platform::windowSystemStarted();
    QApplication::setWindowIcon(sarnhold::programIcon());
    // Qt's own texts (context menus of the text boxes, the file dialog) in German.
    platform::installQtTranslation();
    sarnhold::MainWindow window(settingsFolder);
    window.show();
    platform::showOnLaterStarts(instance, &window);
    // Lists of an earlier version left where they cannot be used: said once.
    if (const std::optional<std::string> notice = launcher::earlierSettingsNotice())
        platform::messageBox(&window, QString::fromStdString(*notice), QStringLiteral("Hinweis"),
                             platform::kMessageOk);
    return app.exec();
}
