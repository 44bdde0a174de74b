// SPDX-License-Identifier: GPL-3.0-or-later
// The game path dialog, driven through its real controls.
#include "launcher/window/GamePathDialog.h"
#include "WindowTestSupport.h"
#include "launcher/window/FolderBrowser.h"
#include "launcher/window/MainWindow.h"
#include "platform/window/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace sarnhold;
using sarnhold::testing::SettingsFolder;

namespace {

// Each test gets a one-line path file. The folder browser is replaced by a recorder that stores
// each request and answers with `answer`.
class GamePathDialogTest : public ::testing::Test {
  public:
    void SetUp() override {
        // Stored lines end in "\r\n". The tests expect files written by the dialog to end the same
        // way.
        folder.write("Pfad.log", "C:/Spiele/ArmA/ArmA.exe\r\n");
        setFolderBrowserHandler([this](const FolderBrowseRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    // TearDown runs even after a failed assertion, so the real dialog is back for later tests.
    void TearDown() override { setFolderBrowserHandler({}); }

    // Opens the dialog as the main window's menu entry "&ArmA.exe" does.
    GamePathDialog& open() {
        // The main window is created once per test and reused. Repeated open() calls therefore
        // reach the same dialog, which ShowingItAgainReadsTheFileOnlyWhenItWasClosed depends on.
        if (!main)
            main = std::make_unique<MainWindow>(folder.path());
        main->show();
        main->findChild<QAction*>("exe")->trigger();
        GamePathDialog* dialog = main->gamePathDialog();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return *dialog;
    }

    QLineEdit* text1() const { return main->gamePathDialog()->findChild<QLineEdit*>("Text1"); }
    void click(const char* name) const {
        QTest::mouseClick(main->gamePathDialog()->findChild<QPushButton*>(name), Qt::LeftButton);
    }
    // Clears the box with select-all and Delete, then types, so the dialog receives real keyboard
    // edits.
    void retype(const QString& text) const {
        text1()->selectAll();
        QTest::keyClick(text1(), Qt::Key_Delete);
        sarnhold::testing::typeText(text1(), text);
    }

    SettingsFolder folder;
    // Neither the machine's own Steam nor its PATH may change what is offered.
    std::unique_ptr<sarnhold::testing::FakeSteamHome> steam =
        std::make_unique<sarnhold::testing::FakeSteamHome>(false, false);
    // Collects the message boxes the code would show; tests read their titles and styles from
    // `messages`.
    platform::DesktopRecorder desktop;
    QString answer;
    std::vector<FolderBrowseRequest> requests;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(GamePathDialogTest, OpensWithTheFirstLineOfThePathFile) {
    // Only the first line is used, and the comma inside it stays part of the path.
    folder.write("Pfad.log", "C:/Programme/ArmA, mit Komma/ArmA.exe\r\nzweite Zeile\r\n");
    GamePathDialog& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), "ArmA Pfad");
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "Zielpfad ArmA.exe eingeben.");
    EXPECT_EQ(text1()->text(), "C:/Programme/ArmA, mit Komma/ArmA.exe");
    // The dialog does not block the main window.
    EXPECT_TRUE(main->isVisible()) << "the main window is not blocked";
    const std::pair<const char*, const char*> buttons[] = {
        {"Command1", "OK"}, {"Command2", "Abbruch"}, {"Command3", "suchen"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(dialog.findChild<QPushButton*>(name)->text(), caption) << name;
    dialog.activateWindow();
    // Once the dialog is active, keyboard focus is in Text1.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), text1());
}

TEST_F(GamePathDialogTest, OpensEmptyWithoutAPathFile) {
    std::filesystem::remove(folder.file("Pfad.log"));
    open();
    EXPECT_TRUE(text1()->text().isEmpty());
    // A missing path file is not reported as an error.
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(GamePathDialogTest, OkStoresTheTextAsItIsEvenEmpty) {
    // OK writes the text followed by "\r\n". An empty box therefore leaves the file holding just
    // "\r\n".
    const std::vector<std::pair<QString, std::string>> cases = {
        {"D:/Spiele/ArmA Gold/ArmA.exe", "D:/Spiele/ArmA Gold/ArmA.exe\r\n"},
        {"", "\r\n"},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        GamePathDialog& dialog = open();
        retype(typed);
        click("Command1");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(folder.read("Pfad.log"), stored);
    }
}

TEST_F(GamePathDialogTest, AbbruchAndTheCloseBoxLeaveThePathFileUntouched) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Abbruch");
        GamePathDialog& dialog = open();
        retype("anders");
        // Closing with the box and pressing Abbruch both leave the file as SetUp wrote it.
        if (closeBox)
            dialog.close();
        else
            click("Command2");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(folder.read("Pfad.log"), "C:/Spiele/ArmA/ArmA.exe\r\n");
    }
}

TEST_F(GamePathDialogTest, ShowingItAgainReadsTheFileOnlyWhenItWasClosed) {
    open();
    retype("in Arbeit");
    folder.write("Pfad.log", "E:/neu/ArmA.exe\r\n");
    // Opening while the dialog is still shown keeps the text being edited and ignores the new file
    // content.
    open();
    EXPECT_EQ(text1()->text(), "in Arbeit");
    click("Command2");
    // After Abbruch closed it, opening again reads the file anew.
    open();
    EXPECT_EQ(text1()->text(), "E:/neu/ArmA.exe");
}

TEST_F(GamePathDialogTest, SuchenPutsTheChosenPathIntoTheBoxAndCancellingLeavesIt) {
    GamePathDialog& dialog = open();
    answer = "/spiele/ArmA/ArmA.exe";
    // Command3 asks for a file, with no initial folder and the dialog as owner.
    click("Command3");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "ArmA.exe suchen.");
    EXPECT_TRUE(requests[0].initialFolder.isEmpty());
    EXPECT_EQ(requests[0].owner, &dialog);
    EXPECT_TRUE(requests[0].includeFiles);
    EXPECT_FALSE(requests[0].statusLine);
    EXPECT_FALSE(requests[0].newDialogStyle);
    EXPECT_TRUE(requests[0].rootFolder.isEmpty());
    EXPECT_EQ(text1()->text(), "/spiele/ArmA/ArmA.exe");

    // An empty answer acts as a cancel and leaves the box as it was.
    answer.clear();
    click("Command3");
    EXPECT_EQ(text1()->text(), "/spiele/ArmA/ArmA.exe");
    EXPECT_EQ(folder.read("Pfad.log"), "C:/Spiele/ArmA/ArmA.exe\r\n") << "stored only on OK";
}

TEST_F(GamePathDialogTest, APathThatCannotBeStoredIsReportedAndTheDialogStaysOpen) {
    GamePathDialog& dialog = open();
    retype(QString::fromUtf8("/spiele/Ωmega/ArmA.exe"));
    // OK with this path reports an error titled "Fehler" and keeps the dialog open with the text
    // intact. The file is not touched.
    click("Command1");
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
    EXPECT_EQ(text1()->text(), QString::fromUtf8("/spiele/Ωmega/ArmA.exe"));
    EXPECT_EQ(folder.read("Pfad.log"), "C:/Spiele/ArmA/ArmA.exe\r\n");
}

TEST_F(GamePathDialogTest, WithoutAPathItOffersArmasStartThroughSteamAndStoresItOnlyOnOk) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the game is started as its .exe: "
                    "OnWindowsWithoutAPathItOffersTheGamesProgramFromSteam";
#endif
    steam.reset(); // first, so it puts back HOME and PATH before the next sets them
    steam = std::make_unique<sarnhold::testing::FakeSteamHome>();
    // The offered line is the fake's program path with fixed arguments.
    const QString offer = steam->steamProgram() + " -applaunch 107410 -noLauncher";
    // A missing file, an empty line and a line of blanks all count as having no path.
    for (const char* missingOrEmpty : {"missing", "empty", "blanks"}) {
        SCOPED_TRACE(missingOrEmpty);
        if (std::string_view(missingOrEmpty) == "missing")
            std::filesystem::remove(folder.file("Pfad.log"));
        else
            folder.write("Pfad.log",
                         std::string_view(missingOrEmpty) == "empty" ? "\r\n" : "  \r\n");
        // Captures the file's state, so the test can show that neither opening nor Abbruch writes
        // it.
        const std::string before = folder.read("Pfad.log");
        const bool existed = std::filesystem::exists(folder.file("Pfad.log"));
        GamePathDialog& dialog = open();
        EXPECT_EQ(text1()->text(), offer);
        EXPECT_FALSE(text1()->toolTip().isEmpty()) << "says where the line comes from";
        EXPECT_EQ(std::filesystem::exists(folder.file("Pfad.log")), existed);
        EXPECT_EQ(folder.read("Pfad.log"), before) << "nothing is written before OK";
        click("Command2");
        EXPECT_EQ(folder.read("Pfad.log"), before) << "nor on Abbruch";
        (void)dialog;
    }
    // The file still holds the blank line from the last pass, so the offer is shown. OK then
    // stores it.
    open();
    click("Command1");
    EXPECT_EQ(folder.read("Pfad.log"), offer.toStdString() + "\r\n");
    open();
    // Once the line is stored, it is shown without the explanatory tooltip.
    EXPECT_TRUE(text1()->toolTip().isEmpty()) << "a stored path is shown as it is";
}

// Steam for Windows, found through the registry value the test sets: the
// game's 64-bit program is offered, else the other one; nothing is written
// before "OK". The folder browser lists the Steam places there too.
TEST_F(GamePathDialogTest, OnWindowsWithoutAPathItOffersTheGamesProgramFromSteam) {
#ifndef _WIN32
    GTEST_SKIP() << "Steam for Windows is found through the registry";
#else
    steam.reset();
    steam = std::make_unique<sarnhold::testing::FakeSteamHome>(true, false);
    const sarnhold::testing::ScopedSteamPath registry(steam->steamFolder());
    steam->addWorkshopItem("450814997", "name = \"CBA_A3\";");
    std::filesystem::remove(folder.file("Pfad.log"));
    const QString game = steam->armaFolder();
    // The first pass creates only arma3.exe. The second adds arma3_x64.exe, so with both present
    // the 64-bit program is offered.
    for (const char* program : {"arma3.exe", "arma3_x64.exe"}) {
        SCOPED_TRACE(program);
        QFile exe(game + "/" + program);
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.close();
        open();
        EXPECT_EQ(text1()->text(), QDir::toNativeSeparators(game + "/" + program));
        EXPECT_TRUE(text1()->toolTip().contains("Programm")) << "says what is offered";
        EXPECT_FALSE(std::filesystem::exists(folder.file("Pfad.log")))
            << "nothing is written before OK";
        click("Command2");
    }
    // Both programs now exist, so OK stores the 64-bit one.
    open();
    click("Command1");
    EXPECT_EQ(folder.read("Pfad.log"),
              QDir::toNativeSeparators(game + "/arma3_x64.exe").toStdString() + "\r\n");

    QStringList names;
    for (const FolderPlace& place : folderPlaces())
        names << place.name;
    const QString library = QDir::toNativeSeparators(steam->library());
    EXPECT_TRUE(names.contains("ArmA 3 (Steam, " + library + ")"))
        << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("ArmA 3 Workshop (" + library + ")"))
        << names.join(", ").toStdString();
#endif
}

TEST_F(GamePathDialogTest, NothingIsOfferedOverAPathOrWithoutTheGameOrSteam) {
    struct Case {
        const char* name;
        bool arma, program;
        std::string file;
    };
    // Without a game or a program, the file is empty rather than "\r\n".
    const Case cases[] = {
        {"a stored path", true, true, "D:/ArmA/arma3.exe\r\n"},
        {"ArmA 3 not in a library", false, true, ""},
        {"no Steam program along PATH", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steam.reset(); // first, so it puts back HOME and PATH before the next sets them
        steam = std::make_unique<sarnhold::testing::FakeSteamHome>(c.arma, c.program);
        folder.write("Pfad.log", c.file);
        open();
        // Appends "\r\n" only when the file had content. A stored line must then appear without
        // its line end, and in the other cases the box must be empty.
        EXPECT_EQ(text1()->text().toStdString() + (c.file.empty() ? "" : "\r\n"), c.file);
        click("Command2");
    }
}
