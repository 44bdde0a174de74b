// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the screenshots of vellmark's windows: the splash, and each of the six
// tabs with no mission type, singleplayer and multiplayer chosen, and the
// messages around editing a hand-written description.ext. Meant to run
// under Xvfb; writes PNG files into the folder given as its one argument.
#include "builder/window/MainWindow.h"
#include "builder/window/MapPicture.h"
#include "builder/window/MissionCheckDialog.h"
#include "builder/window/MissionFolder.h"
#include "builder/window/SplashScreen.h"
#include "builder/window/chooseMissionKind.h"
#include "platform/window/Desktop.h"

#include "builder/window/TabControl.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

void settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// What the screen shows of `window`, as the window system drew it; the
// widget's own rendering where the screen cannot be read.
bool save(QWidget& window, const QString& path) {
    settle();
    QPixmap shot;
    if (QScreen* screen = window.screen();
        screen && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        shot = screen->grabWindow(window.winId());
    }
    if (shot.isNull()) {
        shot = window.grab();
    }
    const bool saved = shot.save(path);
    std::printf("%s %s\n", saved ? "geschrieben:" : "FEHLER beim Schreiben:", qPrintable(path));
    return saved;
}

// The whole screen, for windows of their own such as menus and message boxes.
bool saveScreen(QWidget& window, const QString& path) {
    QPixmap shot;
    if (QScreen* screen = window.screen();
        screen && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        shot = screen->grabWindow(0);
    }
    if (shot.isNull()) {
        shot = window.grab();
    }
    const bool saved = shot.save(path);
    std::printf("%s %s\n", saved ? "geschrieben:" : "FEHLER beim Schreiben:", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own buttons (a message box's details) in German, as in the programs.
    platform::installQtTranslation();
    QApplication::setWindowIcon(vellmark::programIcon());
    // Absolute, since opening a mission below makes its folder the working one.
    const QString folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                         : QStringLiteral("screenshots/vellmark"))
                               .absolutePath();
    QDir().mkpath(folder);
    bool ok = true;

    vellmark::SplashScreen splash([](double) {});
    splash.present();
    if (!QTest::qWaitForWindowExposed(&splash)) {
        std::printf("Der Startbildschirm erscheint nicht.\n");
        return 1;
    }
    splash.drawGreeting();
    ok &= save(splash, folder + QStringLiteral("/splash.png"));
    splash.close();

    vellmark::MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("Das Hauptfenster erscheint nicht.\n");
        return 1;
    }
    auto* tabs = window.findChild<vellmark::TabControl*>(QStringLiteral("SSTab1"));
    const std::pair<const char*, builder::MissionKind> kinds[] = {
        {"ohne-typ", builder::MissionKind::Unset},
        {"singleplayer", builder::MissionKind::Singleplayer},
        {"multiplayer", builder::MissionKind::Multiplayer},
    };
    const char* tabNames[] = {"missions-typ", "waffen",      "munition",
                              "settings",     "ausruestung", "respawn"};
    for (const auto& [kindName, kind] : kinds) {
        if (kind != builder::MissionKind::Unset) {
            vellmark::chooseMissionKind(window, kind);
        }
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            ok &= save(
                window,
                QStringLiteral("%1/%2-%3-%4.png").arg(folder, kindName).arg(t).arg(tabNames[t]));
        }
    }

    // The menu "Programm" open, and the Info box: their font is the controls'.
    if (auto* menu = window.findChild<QMenu*>(QStringLiteral("main"))) {
        menu->popup(window.mapToGlobal(QPoint(0, window.menuBar()->height())));
        settle();
        ok &= saveScreen(window, folder + QStringLiteral("/menu-programm.png"));
        menu->hide();
    }
    QTimer::singleShot(400, [&] {
        ok &= saveScreen(window, folder + QStringLiteral("/info-box.png"));
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    if (auto* info = window.findChild<QAction*>(QStringLiteral("info"))) {
        info->trigger();
    }
    if (!ok) {
        return 1;
    }

    // Editing hand-written missions: a key the form cannot change safely is
    // named on opening and before the write; a file that was not opened
    // and would lose lines is replaced only after a question.
    QTemporaryDir missions;
    const QString edited = missions.filePath(QStringLiteral("description.ext"));
    QFile file(edited);
    file.open(QIODevice::WriteOnly);
    file.write("// Mission \"Nachtflug\"\r\n#include \"defines.hpp\"\r\n#ifdef KEL_DEBUG\r\n"
               "respawn = 3;\r\n#endif\r\nrespawnDelay = RESPAWN_TIME;\r\nmaxScore = 9;\r\n"
               "class Header { gameType = \"CTF\"; maxPlayers = 12; };\r\n"
               "class CfgFunctions { class KEL { class init { file = \"fn\"; }; }; };\r\n");
    file.close();
    // Each message box is saved and closed ("Nein") once it shows.
    auto shootBox = [&](const QString& name) {
        QTimer::singleShot(600, [&, name] {
            ok &= saveScreen(window, folder + QStringLiteral("/") + name);
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
    };
    shootBox(QStringLiteral("bearbeiten-hinweis-beim-oeffnen.png"));
    window.openDescription(edited);
    auto* respawn = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    respawn->setEditText(QStringLiteral("2"));
    auto* delay = window.findChild<QComboBox*>(QStringLiteral("Combo3"));
    delay->setEditText(QStringLiteral("30"));
    shootBox(QStringLiteral("bearbeiten-nicht-sicher.png"));
    window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();

    QTemporaryDir other;
    QFile foreign(other.filePath(QStringLiteral("description.ext")));
    foreign.open(QIODevice::WriteOnly);
    foreign.write("// von Hand\r\n#include \"briefing.hpp\"\r\nrespawn = 3;\r\n"
                  "class Params { class Zeit { values[] = {6, 12}; }; };\r\n");
    foreign.close();
    vellmark::missionFolder::enter(other.path());
    shootBox(QStringLiteral("ersetzen-frage-verlust.png"));
    window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();

    // Many notes at opening: every one, the keys a write leaves alone first;
    // the box shows the beginning, and all of it in its details, which are
    // shown opened too.
    QTemporaryDir many;
    const QString crowded = many.filePath(QStringLiteral("description.ext"));
    QByteArray notes = "#define N 5\r\nrespawn = 3;\r\n";
    for (int i = 1; i <= 30; ++i) {
        notes += "kel_option" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\r\n";
    }
    notes += "class Weapons { class M16A2 { count = N; }; };\r\nmaxScore = 5{e;\r\n";
    QFile crowdedFile(crowded);
    crowdedFile.open(QIODevice::WriteOnly);
    crowdedFile.write(notes);
    crowdedFile.close();
    QTimer::singleShot(600, [&] {
        ok &= saveScreen(window, folder + QStringLiteral("/bearbeiten-viele-hinweise.png"));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole) {
                button->click();
            }
        }
        QTimer::singleShot(400, [&] {
            ok &= saveScreen(window,
                             folder + QStringLiteral("/bearbeiten-viele-hinweise-details.png"));
            if (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
            }
        });
    });
    window.openDescription(crowded);

    // Another program changes the opened file: the write is refused.
    QFile changed(crowded);
    changed.open(QIODevice::Append);
    changed.write("respawnDelay = 30;\r\n");
    changed.close();
    delay->setEditText(QStringLiteral("17"));
    shootBox(QStringLiteral("bearbeiten-fremde-aenderung.png"));
    window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();

    // "Mission prüfen" on a mission with its settings in included files, a
    // key set twice, a missing include and a missing ";".
    QTemporaryDir checked;
    auto put = [&](const char* name, const QByteArray& bytes) {
        QDir(checked.path()).mkpath(QFileInfo(checked.filePath(QString::fromUtf8(name))).path());
        QFile out(checked.filePath(QString::fromUtf8(name)));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    };
    put("Description.ext", "// Operation Nachtwache\r\n#include \"Rsc\\Header.hpp\"\r\n"
                           "#include \"Rsc\\Musik.hpp\"\r\nrespawn = 3;\r\nrespawnDelay = 15;\r\n"
                           "respawnDelay = 30;\r\n");
    put("Rsc/Header.hpp", "class Header\r\n{\r\n\tgameType = Coop;\r\n\tmaxPlayers = 24\r\n};\r\n"
                          "class Header { minPlayers = 1; };\r\n");
    vellmark::missionFolder::enter(checked.path());
    shootBox(QStringLiteral("pruefen-mission.png"));
    window.checkMission();

    // The list with several findings, among them long ones, as the check
    // names them.
    const QStringList findings = {
        QString::fromUtf8("description.ext, Zeile 3: Die eingebundene Datei „Rsc/Musik.hpp“ "
                          "fehlt im Missionsordner."),
        QString::fromUtf8("description.ext, Zeile 6: „respawnDelay“ ist zweimal gesetzt "
                          "(zuerst in Zeile 5); das Spiel meldet „Member already defined“."),
        QString::fromUtf8("Rsc/Header.hpp, Zeile 4: Nach „maxPlayers = 24“ fehlt ein „;“."),
        QString::fromUtf8("Rsc/Header.hpp, Zeile 6: „class Header“ ist zweimal definiert "
                          "(zuerst in Zeile 1)."),
        QString::fromUtf8("config/missionDescription.hpp, Zeile 12: Das Makro "
                          "„WF_RESPAWNDELAY“ wird benutzt, bevor „#define WF_RESPAWNDELAY“ in "
                          "„Common/Version.sqf“, Zeile 3, es festlegt; das Spiel liest an dieser "
                          "Stelle den Namen selbst."),
        QString::fromUtf8("config/params.hpp: Die Datei endet in einem offenen Kommentar "
                          "„/*“ aus Zeile 40."),
    };
    vellmark::MissionCheckDialog list(
        &window,
        vellmark::missionCheck::summary(checked.filePath(QStringLiteral("Description.ext")),
                                        findings.size(), false),
        findings);
    list.show();
    if (QTest::qWaitForWindowExposed(&list)) {
        list.findings()->setFocus();
        settle(); // the rows take their heights once the list is laid out
        ok &= saveScreen(list, folder + QStringLiteral("/pruefen-befunde.png"));
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
