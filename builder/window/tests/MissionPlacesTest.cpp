// SPDX-License-Identifier: GPL-3.0-or-later
// The folder chooser lists the game's mission folders as places, below the
// user's Documents and below Proton's Documents in a Steam library; started
// in the home folder, the first write asks for the mission folder.
#include "builder/window/MissionFolder.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace vellmark {
namespace {

using testing::click;
using testing::control;

// A home folder of its own with a Documents folder and a Steam library whose
// Proton prefix holds the game's Documents.
class FakeHomeTest : public ::testing::Test {
  protected:
    FakeHomeTest()
        : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        const QString prefix = QStringLiteral(
            "/steamapps/compatdata/107410/pfx/drive_c/users/steamuser/Documents");
        documentsPlace = make("/Documents/Arma 3/missions");
        make("/Documents/Arma 3/missions/Probe.VR");
        protonPlace = make("/Spiele" + prefix + "/Arma 3 - Other Profiles/Zweiter/mpmissions");
        make("/Spiele" + prefix + "/Arma 3/Notizen");
        make("/.local/share/Steam/steamapps");
        QFile vdf(home.path() + "/.local/share/Steam/steamapps/libraryfolders.vdf");
        EXPECT_TRUE(vdf.open(QIODevice::WriteOnly));
        vdf.write("\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                  (home.path() + "/Spiele").toUtf8() + "\"\n\t}\n}\n");
    }
    ~FakeHomeTest() override {
        qputenv("HOME", oldHome_);
        if (oldConfig_.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        }
        missionFolder::setChooser({});
    }

    QString make(const QString& relative) {
        EXPECT_TRUE(QDir().mkpath(home.path() + relative));
        return QDir::toNativeSeparators(home.path() + relative);
    }

    QTemporaryDir home;
    QString documentsPlace;
    QString protonPlace;
    platform::DesktopRecorder desktop;

  private:
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

TEST_F(FakeHomeTest, TheGamesMissionFoldersThatExistAreThePlaces) {
    EXPECT_EQ(missionFolder::places(home.path() + "/Documents", home.path()),
              (QStringList{documentsPlace, protonPlace}));
    EXPECT_EQ(missionFolder::places(home.path() + "/Documents", home.path() + "/Spiele"),
              QStringList{documentsPlace});
}

TEST_F(FakeHomeTest, TheRealDialogListsThePlacesAndOpensInTheFirstFromHome) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes Documents and the home folder from the user's profile";
#endif
    QList<QUrl> sidebar;
    QString opened;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        sidebar = dialog->sidebarUrls();
        opened = QDir::toNativeSeparators(dialog->directory().absolutePath());
        dialog->reject();
    });
    EXPECT_EQ(missionFolder::choose(nullptr, QDir::homePath()), QString());
    ASSERT_GE(sidebar.size(), 2);
    EXPECT_EQ(QDir::toNativeSeparators(sidebar[0].toLocalFile()), documentsPlace);
    EXPECT_EQ(QDir::toNativeSeparators(sidebar[1].toLocalFile()), protonPlace);
    EXPECT_EQ(opened, documentsPlace);
}

TEST_F(FakeHomeTest, StartedInTheHomeFolderTheFirstWriteAsksForTheMissionFolder) {
    testing::InTemporaryFolder start;
    QStringList asked;
    QString answer;
    missionFolder::setChooser([&](QWidget*, const QString& from) {
        asked.append(from);
        return answer;
    });
    MainWindow window;
    window.askForFolderBeforeWriting(true);
    click(control<QPushButton>(window, "Command2"));
    // Cancelled: nothing is written anywhere.
    click(control<QPushButton>(window, "Command5"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(start.entries().isEmpty());
    // A mission folder chosen: the file goes there, and the next write asks
    // no more.
    answer = make("/Documents/Arma 3/missions/Probe.VR");
    click(control<QPushButton>(window, "Command5"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(answer + "/description.ext"));
    EXPECT_TRUE(start.entries().isEmpty());
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
} // namespace vellmark
