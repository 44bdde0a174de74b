// Shows the launcher's windows one after the other and saves a picture of
// each, for looking at the layout:
//   sarnhold_screenshots <picture folder> main-empty|main-filled|dialogs
// The settings folder is the launcher's own (XDG_CONFIG_HOME decides it).
#include "launcher/window/FolderBrowser.h"
#include "launcher/window/GamePathDialog.h"
#include "launcher/window/MainWindow.h"

#include "launcher/core/LauncherSettings.h"
#include "platform/window/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>

namespace {

void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget* window, const QString& folder, const char* name) {
    settle(300);
    const QString file = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "%s konnte nicht gespeichert werden\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr,
                     "Aufruf: sarnhold_screenshots <Ordner> main-empty|main-filled|dialogs\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString what = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);

    sarnhold::MainWindow form1(launcher::defaultSettingsFolder());
    form1.show();
    bool ok = true;
    if (what == "main-empty") {
        ok = save(&form1, folder, "main-empty");
    } else if (what == "main-filled") {
        ok = save(&form1, folder, "main-filled");
    } else if (what == "dialogs") {
        form1.findChild<QAction*>("exe")->trigger();
        ok = save(form1.gamePathDialog(), folder, "game-path");
        form1.gamePathDialog()->close();

        sarnhold::FolderBrowseRequest request;
        request.title = QStringLiteral("ArmA Hauptordner suchen.");
        request.owner = &form1;
        sarnhold::FolderBrowser folders(request);
        folders.show();
        settle(300);
        folders.selectPath(QDir::home().filePath("ArmA"));
        ok = save(&folders, folder, "folder-browser") && ok;

        request.title = QStringLiteral("ArmA.exe suchen.");
        request.includeFiles = true;
        request.initialFolder = QDir::home().filePath("ArmA/ArmA.exe");
        sarnhold::FolderBrowser files(request);
        files.show();
        settle(300);
        files.selectPath(request.initialFolder);
        ok = save(&files, folder, "file-browser") && ok;
    } else {
        std::fprintf(stderr, "unbekannt: %s\n", argv[2]);
        return 2;
    }
    return ok ? 0 : 1;
}
