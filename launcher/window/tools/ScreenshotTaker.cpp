// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the launcher's windows one after the other and saves a picture of
// each, for looking at the layout:
//   sarnhold_screenshots <picture folder> main-empty|main-filled|list-menu|dialogs|workshop
// "list-menu" shows the mod folder list's context menu on its third line.
// "server" asks a server on 127.0.0.1 that answers as an ArmA 3 server with
// fifty mods, and saves the dialog with its answer and the change preview.
// "workshop" shows the main window, then imports the preset SARNHOLD_PRESET
// names and saves the message it shows.
// The settings folder is the launcher's own (XDG_CONFIG_HOME decides it).
#include "launcher/window/CheckBoxList.h"
#include "launcher/window/FileChooser.h"
#include "launcher/window/FolderBrowser.h"
#include "launcher/window/GamePathDialog.h"
#include "launcher/window/MainWindow.h"
#include "launcher/window/ServerJoinDialog.h"

#include "launcher/core/LauncherSettings.h"
#include "launcher/core/tests/FakeArmaServer.h"
#include "platform/window/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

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

// The place just before "ArmA 3 (Steam, ...)": the Steam library that holds the game.
int steamLibraryPlace() {
    const auto places = sarnhold::folderPlaces();
    for (std::size_t i = 1; i < places.size(); ++i) {
        if (places[i].name.startsWith(QLatin1String("ArmA 3 (Steam, ")))
            return static_cast<int>(i - 1);
    }
    return -1;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own buttons (a message box's details) in German, as in the programs.
    platform::installQtTranslation();
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: sarnhold_screenshots <Ordner> "
                             "main-empty|main-filled|main-30|dialogs\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString what = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);

    sarnhold::MainWindow mainWindow(launcher::defaultSettingsFolder());
    mainWindow.show();
    bool ok = true;
    if (what == "main-empty" || what == "main-filled" || what == "main-30") {
        ok = save(&mainWindow, folder, qPrintable(what));
    } else if (what == "list-menu") {
        // The menu is a window of its own: the screen is grabbed where the
        // main window and the menu are.
        auto* list = mainWindow.findChild<sarnhold::CheckBoxList*>("List2");
        list->setFocus();
        list->setCurrentRow(2);
        QTimer::singleShot(0, &mainWindow, [&] {
            settle(300);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                std::fprintf(stderr, "kein Kontextmenü offen\n");
                ok = false;
                return;
            }
            const QRect area = mainWindow.frameGeometry().united(menu->frameGeometry());
            const QString file = QDir(folder).filePath("list-menu.png");
            ok = QGuiApplication::primaryScreen()
                     ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                     .save(file);
            std::printf("%s\n", qPrintable(file));
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                list->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(list, &event);
    } else if (what == "dialogs") {
        mainWindow.findChild<QAction*>("exe")->trigger();
        ok = save(mainWindow.gamePathDialog(), folder, "game-path");
        mainWindow.gamePathDialog()->close();

        sarnhold::FolderBrowseRequest request;
        request.title = QStringLiteral("ArmA Hauptordner suchen.");
        request.owner = &mainWindow;
        sarnhold::FolderBrowser folders(request);
        folders.show();
        ok = save(&folders, folder, "folder-browser-open") && ok;
        const int library = steamLibraryPlace();
        if (library < 0) {
            std::fprintf(stderr, "keine Steam-Bibliothek mit ArmA 3 gefunden\n");
            return 1;
        }
        folders.choosePlace(library);
        ok = save(&folders, folder, "folder-browser-steam") && ok;
        folders.choosePlace(library + 1);
        ok = save(&folders, folder, "folder-browser-arma") && ok;

        request.title = QStringLiteral("ArmA.exe suchen.");
        request.includeFiles = true;
        sarnhold::FolderBrowser files(request);
        files.show();
        files.choosePlace(library + 1);
        settle(300);
        const auto places = sarnhold::folderPlaces();
        files.selectPath(places[static_cast<std::size_t>(library + 1)].path + "/arma3_x64.exe");
        ok = save(&files, folder, "file-browser") && ok;
    } else if (what == "workshop") {
        ok = save(&mainWindow, folder, "workshop-list");
        sarnhold::setFileChooserHandler(
            [](const sarnhold::FileChoice&) { return qEnvironmentVariable("SARNHOLD_PRESET"); });
        // The message as the real box shows it, but not modal, so it can be saved.
        platform::setMessageHandler([&](QWidget* owner, const platform::ShownMessage& message) {
            QMessageBox box(message.style == platform::kMessageError ? QMessageBox::Critical
                                                                     : QMessageBox::NoIcon,
                            message.title, message.text, QMessageBox::Ok, owner);
            box.setFont(platform::sansSerif());
            box.setTextFormat(Qt::PlainText);
            box.show();
            ok = save(&box, folder, "preset-import-message") && ok;
        });
        mainWindow.findChild<QAction*>("presetImport")->trigger();
        ok = save(&mainWindow, folder, "preset-imported") && ok;
    } else if (what == "server") {
        using namespace launcher::testing;
        ArmaServerScript script;
        script.info.password = true;
        script.rules = rulesAnswer(armaChunks(escapeArma(armaDescription(fiftyMods(), 0x0400))));
        FakeServer server(armaServer(script));
        mainWindow.findChild<QAction*>("serverJoin")->trigger();
        sarnhold::ServerJoinDialog* dialog = mainWindow.serverJoinDialog();
        dialog->findChild<QLineEdit*>("address")->setText(QStringLiteral("127.0.0.1:2302"));
        dialog->findChild<QLineEdit*>("queryPort")->setText(QString::number(server.port()));
        dialog->findChild<QLineEdit*>("password")->setText(QStringLiteral("geheim"));
        dialog->findChild<QPushButton*>("remember")->click();
        dialog->findChild<QPushButton*>("query")->click();
        QElapsedTimer waited;
        waited.start();
        while (dialog->querying() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ok = save(dialog, folder, "server-answer");
        QTimer::singleShot(0, dialog, [&] {
            settle(300);
            auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!preview) {
                std::fprintf(stderr, "keine Vorschau offen\n");
                ok = false;
                return;
            }
            ok = save(preview, folder, "server-preview") && ok;
            preview->reject();
        });
        dialog->findChild<QPushButton*>("tickServerMods")->click();
    } else {
        std::fprintf(stderr, "unbekannt: %s\n", argv[2]);
        return 2;
    }
    return ok ? 0 : 1;
}
