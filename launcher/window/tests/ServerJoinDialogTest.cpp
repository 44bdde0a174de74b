// SPDX-License-Identifier: GPL-3.0-or-later
// "Server beitreten": the dialog asks a server on 127.0.0.1, shows its
// answer, ticks its mods only after "Ja", brings the own selection back, and
// starts the game connected to it; the player's servers are kept without
// their passwords.

#include "launcher/window/MainWindow.h"
#include "launcher/window/ServerJoinDialog.h"
#include "WindowTestSupport.h"

#include "launcher/core/GameStart.h"
#include "launcher/core/tests/FakeArmaServer.h"
#include "platform/window/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace sarnhold {
namespace {

using namespace launcher::testing;
using sarnhold::testing::crlfLines;
using sarnhold::testing::FakeSteamHome;
using sarnhold::testing::SettingsFolder;

// Tests drive the server-join dialog of the main window against fake servers on the local machine,
// with a game folder and settings logs prepared in a temporary folder. SetUp writes the game files
// and the parameter and mod lists before any window exists, and openDialog then builds the window,
// opens the dialog with Ctrl+J and replaces its query options and change confirmation. The helpers
// child, click and ask look up controls by object name, so each test uses them only after
// openDialog. The started, previews and answerYes fields are shared with the callbacks the window
// calls, so tests read and steer them between clicks.
class ServerJoinTest : public ::testing::Test {
  public:
    // The mod list holds three folders marked 0, 1, 0, which is the own selection {false, true,
    // false} the first test expects back; the folder "vn" stays empty.
    void SetUp() override {
        // A game folder with CBA copied from the Workshop and the S.O.G. DLC.
        game = folder.path() / "Arma3";
        writeBytes(game / "arma3_x64.exe", "MZ");
        // The publishedid here matches the first Workshop mod the fake server reports, which is
        // why that server mod counts as present.
        writeBytes(game / "@CBA_A3/meta.cpp", "publishedid = 450814997;\nname = \"CBA_A3\";\n");
        writeBytes(game / "@tfar/mod.cpp", "name = \"Task Force Radio\";\n");
        std::filesystem::create_directories(game / "vn");
        // The path log names the game executable, its line ended by CRLF like the logs read back
        // with crlfLines.
        folder.write("Pfad.log", (game / "arma3_x64.exe").string() + "\r\n");
        // The parameter "-noSplash" is marked "1", so it leads the arguments of the join command
        // line.
        folder.writeList("settingsarma.log", "//ArmA Parameter", "settingsarmalog.log",
                         "//ArmA parameterlog", {"-noSplash"}, {"1"});
        folder.writeList("settingsmod.log", "//Modortner", "settingsmodlog.log", "//Modortnerlog",
                         {"@CBA_A3", "@tfar", "vn"}, {"0", "1", "0"});
    }

    // Parent folders are made first because std::ofstream does not create directories; binary mode
    // writes the bytes unchanged.
    static void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The window must exist and be shown before Ctrl+J can open the dialog, and the query options
    // and confirmation can only be set once serverJoinDialog() returns it. The 400 ms timeout
    // keeps a silent server short, well inside the 5000 ms that ask waits.
    ServerJoinDialog& openDialog() {
        window = std::make_unique<MainWindow>(folder.path());
        // No process is started: the command line is recorded and an empty Status is returned as
        // success.
        window->setProgramStart([this](const std::string& commandLine, int) {
            started.push_back(commandLine);
            return launcher::Status{};
        });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
        ServerJoinDialog* dialog = window->serverJoinDialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        launcher::QueryOptions options;
        options.timeoutMs = 400;
        dialog->setQueryOptions(options);
        // answerYes is read when the dialog asks, not when the callback is set, so a test can flip
        // it between two clicks.
        dialog->setChangeConfirmation([this](QWidget*, const QString& preview) {
            previews.push_back(preview);
            return answerYes;
        });
        return *dialog;
    }

    // A failed lookup records the object name as a failure but does not stop the test.
    template <typename T> T* child(const char* name) const {
        auto* found = window->serverJoinDialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) const {
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    }
    // querying() is checked right after the click to show that the query runs while the window
    // still handles events, and the query button stays disabled until it ends.
    void ask(const FakeServer& server, const QString& address = "127.0.0.1") {
        child<QLineEdit>("address")->setText(address);
        child<QLineEdit>("queryPort")->setText(QString::number(server.port()));
        click("query");
        // The query runs beside the event loop: the window answers meanwhile.
        EXPECT_TRUE(window->serverJoinDialog()->querying());
        EXPECT_FALSE(child<QPushButton>("query")->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->serverJoinDialog()->querying(); }, 5000));
    }
    // The flags come in the order of the settings' mod folders: @CBA_A3, @tfar, vn.
    std::vector<bool> marks() const {
        std::vector<bool> out;
        for (const launcher::LauncherEntry& entry : window->settings().modFolders)
            out.push_back(entry.marked);
        return out;
    }

    SettingsFolder folder;
    FakeSteamHome home{false, false};
    std::filesystem::path game;
    platform::DesktopRecorder desktop;
    std::unique_ptr<MainWindow> window;
    std::vector<std::string> started;
    std::vector<QString> previews;
    // False by default, so any confirmation a test does not expect is declined.
    bool answerYes = false;
};

// The server demands a password, and its rules list two Workshop mods and one entry flagged true,
// which the dialog shows as Creator-DLC.
ArmaServerScript passwordServer() {
    ArmaServerScript script;
    script.info.password = true;
    script.rules = rulesAnswer(armaChunks(escapeArma(armaDescription({
        {"Community Base Addons v3.18.1", 450814997},
        {"ace", 463939057},
        {"S.O.G. Prairie Fire", 1227700, true},
    }))));
    return script;
}

// Traced: the own marks {false, true, false} stay after "Nein"; after "Ja" @CBA_A3 (matched by its
// Workshop id) and vn are ticked and @tfar unticked, giving {true, false, true}; keepOwn then
// keeps @tfar as well, giving all three true.
TEST_F(ServerJoinTest, TheAnswerIsShownTicksChangeOnlyOnJaAndTheOwnSelectionComesBack) {
    FakeServer server(armaServer(passwordServer()));
    openDialog();
    ask(server);
    const QString info = child<QLabel>("info")->text();
    EXPECT_TRUE(info.contains("Name: Kelvoran Gemeinschaft | Koop")) << info.toStdString();
    EXPECT_TRUE(info.contains("Karte: Altis"));
    EXPECT_TRUE(info.contains("Mission: Koop-Einsatz 12"));
    EXPECT_TRUE(info.contains("Spieler: 17 / 64"));
    EXPECT_TRUE(info.contains("Passwort: verlangt"));
    EXPECT_TRUE(info.contains("Version: 2.18.152405"));
    EXPECT_TRUE(info.contains("Ping: "));
    QListWidget* mods = child<QListWidget>("serverMods");
    ASSERT_EQ(mods->count(), 3);
    EXPECT_EQ(mods->item(0)->text(), "Community Base Addons v3.18.1 (Workshop 450814997)");
    // No local folder carries this Workshop id, so the entry is marked as missing, and the preview
    // lists its Workshop page.
    EXPECT_EQ(mods->item(1)->text(), "ace (Workshop 463939057) – fehlt");
    EXPECT_EQ(mods->item(2)->text(), "S.O.G. Prairie Fire (Creator-DLC)");

    const std::vector<bool> own = {false, true, false};
    ASSERT_EQ(marks(), own);
    answerYes = false;
    click("tickServerMods");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(previews[0].contains("„@CBA_A3“"));
    EXPECT_TRUE(previews[0].contains("„@tfar“"));
    EXPECT_TRUE(previews[0].contains(
        "https://steamcommunity.com/sharedfiles/filedetails/?id=463939057"));
    EXPECT_EQ(marks(), own); // "Nein": nothing changes
    // After "Nein" nothing has changed, so there is no selection to bring back.
    EXPECT_FALSE(child<QPushButton>("previousSelection")->isEnabled());

    answerYes = true;
    click("tickServerMods");
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    click("previousSelection");
    EXPECT_EQ(marks(), own);

    // "Eigene Mods behalten" keeps the client-side radio ticked.
    child<QCheckBox>("keepOwn")->setChecked(true);
    click("tickServerMods");
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
}

TEST_F(ServerJoinTest, BeitretenStartsLikeArmaStartenWithTheJoinArgumentsApart) {
    FakeServer server(armaServer(passwordServer()));
    openDialog();
    ask(server);
    answerYes = true;
    click("tickServerMods");
    child<QLineEdit>("password")->setText("geh \"eim\"");
    child<QLineEdit>("address")->setText("127.0.0.1:2302");
    click("join");
    ASSERT_EQ(started.size(), 1u);
    // The predicate lets the split find where the executable path ends; restAt is where the
    // arguments begin.
    const launcher::CommandSplit split = launcher::splitCommandLine(
        started[0], [](const std::string& path) { return std::filesystem::is_regular_file(path); });
    ASSERT_TRUE(split.found) << started[0];
    EXPECT_EQ(launcher::splitArguments(std::string_view(started[0]).substr(split.restAt)),
              (std::vector<std::string>{"-noSplash", "-connect=127.0.0.1", "-port=2302",
                                        "-password=geh \"eim\"", "-mod=@CBA_A3", "-mod=vn"}));
    EXPECT_FALSE(window->isVisible());
    // The ticks are stored; the password is in no file.
    EXPECT_EQ(folder.read("settingsmodlog.log"), crlfLines({"//Modortnerlog", "1", "0", "1"}));
    // Every regular file in the settings folder is searched for part of the password.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.is_regular_file()) {
            EXPECT_EQ(folder.read(entry.path().filename().string()).find("eim"),
                      std::string::npos)
                << entry.path();
        }
}

// Each broken answer must set a status starting with "Fehler: " and naming the cause, while the
// info and the three mods from the good answer stay on show.
TEST_F(ServerJoinTest, ABrokenAnswerOrSilenceLeavesTheShownAnswerAndSaysWhy) {
    FakeServer good(armaServer(passwordServer()));
    openDialog();
    ask(good);
    const QString shown = child<QLabel>("info")->text();
    struct Case {
        const char* name;
        FakeServer::Handler handler;
        const char* message;
    };
    const Case cases[] = {
        {"WrongHeader",
         [](const std::string&) { return std::vector<FakeServer::Reply>{{"\xFE\xFF\xFF\xFFIxxxx"}}; },
         "Kopf"},
        {"OtherPort",
         [](const std::string&) {
             // This reply carries the flag true, and the dialog reports that the server does not
             // answer.
             return std::vector<FakeServer::Reply>{{single(infoAnswer({})), true}};
         },
         "antwortet nicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer broken(c.handler);
        ask(broken);
        const QString status = child<QLabel>("status")->text();
        EXPECT_TRUE(status.startsWith("Fehler: ")) << status.toStdString();
        EXPECT_TRUE(status.contains(c.message)) << status.toStdString();
        EXPECT_EQ(child<QLabel>("info")->text(), shown);
        EXPECT_EQ(child<QListWidget>("serverMods")->count(), 3);
    }
    // 99999 is above the largest port, 65535, so the input is rejected at once: no query starts
    // and the status names the port.
    child<QLineEdit>("address")->setText("host:99999");
    click("query");
    EXPECT_FALSE(window->serverJoinDialog()->querying());
    EXPECT_TRUE(child<QLabel>("status")->text().contains("Port"));
}

// The address is trimmed and stored without the password. The bracketed IPv6 address without a
// port gets 2302 added and the query port 2410 after a space, and the first line, stored before
// any query port was entered, holds no query port. The repeated click adds no duplicate line.
TEST_F(ServerJoinTest, ServersAreRememberedWithoutPasswordAndForgotten) {
    openDialog();
    child<QLineEdit>("address")->setText("  arma.example.org:2402 ");
    child<QLineEdit>("password")->setText("geheim");
    click("remember");
    child<QLineEdit>("address")->setText("[2001:db8::7]");
    child<QLineEdit>("queryPort")->setText("2410");
    click("remember");
    click("remember"); // once only
    EXPECT_EQ(folder.read("settingsserver.log"),
              crlfLines({"//Server", "arma.example.org:2402", "[2001:db8::7]:2302 2410"}));

    // A new dialog lists them; choosing one fills in the fields.
    window.reset();
    openDialog();
    QListWidget* saved = child<QListWidget>("savedList");
    ASSERT_EQ(saved->count(), 2);
    // Choosing a row splits its line back into address and query port.
    saved->setCurrentRow(1);
    EXPECT_EQ(child<QLineEdit>("address")->text(), "[2001:db8::7]:2302");
    EXPECT_EQ(child<QLineEdit>("queryPort")->text(), "2410");
    saved->setCurrentRow(0);
    // Forgetting removes the chosen row from the file and from the list together.
    click("forget");
    EXPECT_EQ(folder.read("settingsserver.log"), crlfLines({"//Server", "[2001:db8::7]:2302 2410"}));
    EXPECT_EQ(saved->count(), 1);
}

// Enter and Escape both return false, which shows "Nein" is the default button; the CRLF in the
// text is shown as LF.
TEST_F(ServerJoinTest, ThePreviewAsksWithJaAndNeinAndNeinIsTheDefault) {
    openDialog();
    struct Case {
        const char* name;
        std::function<void(QDialog*)> act;
        bool yes;
    };
    const Case cases[] = {
        {"Ja", [](QDialog* box) { box->findChild<QPushButton*>("yes")->click(); }, true},
        {"Enter", [](QDialog* box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"Escape", [](QDialog* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString copied;
        // A zero-delay timer fires only once the modal box runs its own event loop, so it can find
        // the box, copy its text and answer it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            copied = box->findChild<QPlainTextEdit*>("previewText")->toPlainText();
            c.act(box);
        });
        EXPECT_EQ(ServerJoinDialog::showChangePreview(window->serverJoinDialog(),
                                                      "Fehlen:\r\n  x: https://example.org/1"),
                  c.yes);
        EXPECT_EQ(copied, "Fehlen:\n  x: https://example.org/1");
    }
}

TEST_F(ServerJoinTest, EveryControlIsReachedByItsOwnAccessKeyOrName) {
    ServerJoinDialog& dialog = openDialog();
    std::map<QChar, QString> keys;
    const auto take = [&](const QString& caption) {
        // Stopping at size minus one skips a trailing '&' that names no key.
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != '&')
                continue;
            // "&&" is a literal ampersand, not an access key, so both characters are skipped.
            if (caption[i + 1] == '&') {
                ++i;
                continue;
            }
            const QChar key = caption[i + 1].toLower();
            // emplace fails on a key already taken, and the failure names both captions that share
            // it.
            EXPECT_TRUE(keys.emplace(key, caption).second)
                << caption.toStdString() << " and " << keys[key].toStdString();
        }
    };
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        take(button->text());
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        take(box->title());
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy())
            take(label->text());
    // At least 13 distinct access keys must be found across buttons, group boxes and labels with
    // buddies.
    EXPECT_GE(keys.size(), 13u);
    // Text boxes and lists are named by a label or for screen readers.
    for (QWidget* input : std::vector<QWidget*>{child<QLineEdit>("address"),
                                                child<QLineEdit>("queryPort"),
                                                child<QLineEdit>("password")}) {
        // Each text box must be the buddy of some label, which gives it a name and an access key.
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QLabel* l) { return l->buddy() == input; }))
            << input->objectName().toStdString();
    }
    EXPECT_FALSE(child<QListWidget>("savedList")->accessibleName().isEmpty());
    EXPECT_FALSE(child<QListWidget>("serverMods")->accessibleName().isEmpty());
    EXPECT_FALSE(child<QLabel>("info")->accessibleName().isEmpty());
    // Every control fits a screen of 1024 x 768.
    EXPECT_LE(dialog.frameGeometry().width(), 1024);
    EXPECT_LE(dialog.frameGeometry().height(), 768);
}

} // namespace
} // namespace sarnhold
