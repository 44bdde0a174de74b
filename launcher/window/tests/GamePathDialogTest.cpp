// The game path dialog, driven through its real controls.
#include "launcher/window/Form2.h"
#include "WindowTestSupport.h"
#include "launcher/window/Dateisuche.h"
#include "launcher/window/Form1.h"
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

class Form2Test : public ::testing::Test {
  public:
    void SetUp() override {
        folder.write("Pfad.log", "C:/Spiele/ArmA/ArmA.exe\r\n");
        setFolderBrowserHandler([this](const FolderBrowseRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    void TearDown() override { setFolderBrowserHandler({}); }

    // Opens the dialog as the main window's menu entry "&ArmA.exe" does.
    Form2& open() {
        if (!main)
            main = std::make_unique<Form1>(folder.path());
        main->show();
        main->findChild<QAction*>("exe")->trigger();
        Form2* dialog = main->gamePathDialog();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return *dialog;
    }

    QLineEdit* text1() const { return main->gamePathDialog()->findChild<QLineEdit*>("Text1"); }
    void click(const char* name) const {
        QTest::mouseClick(main->gamePathDialog()->findChild<QPushButton*>(name), Qt::LeftButton);
    }
    void retype(const QString& text) const {
        text1()->selectAll();
        QTest::keyClick(text1(), Qt::Key_Delete);
        sarnhold::testing::typeText(text1(), text);
    }

    SettingsFolder folder;
    platform::DesktopRecorder desktop;
    QString answer;
    std::vector<FolderBrowseRequest> requests;
    std::unique_ptr<Form1> main;
};

} // namespace

TEST_F(Form2Test, OpensWithTheFirstLineOfThePathFile) {
    folder.write("Pfad.log", "C:/Programme/ArmA, mit Komma/ArmA.exe\r\nzweite Zeile\r\n");
    Form2& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), "ArmA Pfad");
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "Zielpfad ArmA.exe eingeben.");
    EXPECT_EQ(text1()->text(), "C:/Programme/ArmA, mit Komma/ArmA.exe");
    EXPECT_TRUE(main->isVisible()) << "the main window is not blocked";
    const std::pair<const char*, const char*> buttons[] = {
        {"Command1", "OK"}, {"Command2", "Abbruch"}, {"Command3", "suchen"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(dialog.findChild<QPushButton*>(name)->text(), caption) << name;
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), text1());
}

TEST_F(Form2Test, OpensEmptyWithoutAPathFile) {
    std::filesystem::remove(folder.file("Pfad.log"));
    open();
    EXPECT_TRUE(text1()->text().isEmpty());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Form2Test, OkStoresTheTextAsItIsEvenEmpty) {
    const std::vector<std::pair<QString, std::string>> cases = {
        {"D:/Spiele/ArmA Gold/ArmA.exe", "D:/Spiele/ArmA Gold/ArmA.exe\r\n"},
        {"", "\r\n"},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        Form2& dialog = open();
        retype(typed);
        click("Command1");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(folder.read("Pfad.log"), stored);
    }
}

TEST_F(Form2Test, AbbruchAndTheCloseBoxLeaveThePathFileUntouched) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Abbruch");
        Form2& dialog = open();
        retype("anders");
        if (closeBox)
            dialog.close();
        else
            click("Command2");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(folder.read("Pfad.log"), "C:/Spiele/ArmA/ArmA.exe\r\n");
    }
}

TEST_F(Form2Test, ShowingItAgainReadsTheFileOnlyWhenItWasClosed) {
    open();
    retype("in Arbeit");
    folder.write("Pfad.log", "E:/neu/ArmA.exe\r\n");
    open();
    EXPECT_EQ(text1()->text(), "in Arbeit");
    click("Command2");
    open();
    EXPECT_EQ(text1()->text(), "E:/neu/ArmA.exe");
}

TEST_F(Form2Test, SuchenPutsTheChosenPathIntoTheBoxAndCancellingLeavesIt) {
    Form2& dialog = open();
    answer = "/spiele/ArmA/ArmA.exe";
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

    answer.clear();
    click("Command3");
    EXPECT_EQ(text1()->text(), "/spiele/ArmA/ArmA.exe");
    EXPECT_EQ(folder.read("Pfad.log"), "C:/Spiele/ArmA/ArmA.exe\r\n") << "stored only on OK";
}

TEST_F(Form2Test, APathThatCannotBeStoredIsReportedAndTheDialogStaysOpen) {
    Form2& dialog = open();
    retype(QString::fromUtf8("/spiele/Ωmega/ArmA.exe"));
    click("Command1");
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
    EXPECT_EQ(text1()->text(), QString::fromUtf8("/spiele/Ωmega/ArmA.exe"));
    EXPECT_EQ(folder.read("Pfad.log"), "C:/Spiele/ArmA/ArmA.exe\r\n");
}
