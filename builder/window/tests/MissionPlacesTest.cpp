// SPDX-License-Identifier: GPL-3.0-or-later
// The folder chooser lists the game's mission folders as places, below the
// user's Documents and below Proton's Documents in a Steam library; started
// in the home folder, the first write asks for the mission folder.
#include "builder/window/MissionFolder.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace vellmark {
namespace {

using testing::click;
using testing::control;

// A home folder of its own with a Documents folder and a Steam library whose
// Proton prefix holds the game's Documents.
class FakeHomeTest : public ::testing::Test {
  protected:
    FakeHomeTest() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        const QString prefix =
            QStringLiteral("/steamapps/compatdata/107410/pfx/drive_c/users/steamuser/Documents");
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
        QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    // The places by folder and profile, their paths as tooltips, the side bar
    // wide enough for the longest name.
    QStringList names, tips;
    int sidebarWidth = 0, widestName = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* view = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(view, nullptr);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            names << index.data(Qt::DisplayRole).toString();
            tips << index.data(Qt::ToolTipRole).toString();
            widestName = std::max(widestName, view->fontMetrics().horizontalAdvance(names.back()));
        }
        sidebarWidth = view->width();
    });
    EXPECT_EQ(missionFolder::choose(nullptr, QDir::homePath()), QString());
    ASSERT_GE(sidebar.size(), 2);
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("missions (Standardprofil)"),
                                  QString::fromUtf8("mpmissions (Profil Zweiter, Proton)")}));
    EXPECT_EQ(tips, (QStringList{documentsPlace, protonPlace}));
    EXPECT_GT(sidebarWidth, widestName);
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

struct AskCase {
    const char* name;
    QStringList arguments;
    const char* working; // below the test's folder
    bool asks;
};

class AsksForFolder : public ::testing::TestWithParam<AskCase> {};

TEST_P(AsksForFolder, InTheHomeAndTheProgramsFolderButNotInAMissionFolder) {
    const AskCase& c = GetParam();
    QTemporaryDir root;
    for (const char* folder :
         {"home/Documents/Arma 3/missions/Probe.VR", "Programme/Vellmark/translations"})
        ASSERT_TRUE(QDir().mkpath(root.filePath(QString::fromUtf8(folder))));
    EXPECT_EQ(missionFolder::asksForFolder(c.arguments, root.filePath(QString::fromUtf8(c.working)),
                                           root.filePath("home"),
                                           root.filePath("Programme/Vellmark")),
              c.asks);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AsksForFolder,
    ::testing::Values(
        AskCase{"Home", {}, "home", true}, AskCase{"ProgramFolder", {}, "Programme/Vellmark", true},
        AskCase{"InsideTheProgramFolder", {}, "Programme/Vellmark/translations", true},
        AskCase{"ProgramFolderSpelledWithDots", {}, "Programme/Vellmark/../Vellmark", true},
        AskCase{"MissionFolder", {}, "home/Documents/Arma 3/missions/Probe.VR", false},
        AskCase{"BesideTheProgramFolder", {}, "Programme", false},
        AskCase{"FolderGivenOnTheCommandLine", {QStringLiteral("x")}, "Programme/Vellmark", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Started in its installation folder (the working folder of an Explorer
// double click, or of an older Start menu entry), the first write asks and,
// cancelled, writes nothing there.
TEST_F(FakeHomeTest, InItsInstallationFolderTheFirstWriteAsksInsteadOfWriting) {
    testing::InTemporaryFolder installation;
    QFile exe(installation.file("vellmark.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    int asked = 0;
    missionFolder::setChooser([&](QWidget*, const QString&) {
        ++asked;
        return QString();
    });
    MainWindow window;
    window.askForFolderBeforeWriting(
        missionFolder::asksForFolder({}, QDir::currentPath(), home.path(), installation.path()));
    click(control<QPushButton>(window, "Command2"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(installation.entries(), QStringList{QStringLiteral("vellmark.exe")});
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
} // namespace vellmark
