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
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QScreen>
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
    // The old HOME and XDG_CONFIG_HOME are saved before both are pointed into the temporary home,
    // so that every path lookup in the test lands inside it and the destructor can restore them.
    FakeHomeTest() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        const QString prefix =
            QStringLiteral("/steamapps/compatdata/107410/pfx/drive_c/users/steamuser/Documents");
        // The first place is the Documents missions folder, which holds one mission folder.
        documentsPlace = make("/Documents/Arma 3/missions");
        make("/Documents/Arma 3/missions/Probe.VR");
        // In the library's compatibility prefix only the other profile's mpmissions folder is a
        // place; the default profile's folder gets just a notes folder and no missions folder, so
        // it must not be listed.
        protonPlace = make("/Spiele" + prefix + "/Arma 3 - Other Profiles/Zweiter/mpmissions");
        make("/Spiele" + prefix + "/Arma 3/Notizen");
        make("/.local/share/Steam/steamapps");
        // A library list in the default location, naming the library under Spiele, lets the code
        // find the prefix.
        QFile vdf(home.path() + "/.local/share/Steam/steamapps/libraryfolders.vdf");
        // A failure here is recorded, but construction goes on.
        EXPECT_TRUE(vdf.open(QIODevice::WriteOnly));
        vdf.write("\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                  (home.path() + "/Spiele").toUtf8() + "\"\n\t}\n}\n");
    }
    // Restores HOME, and unsets XDG_CONFIG_HOME if it was unset before; qgetenv gives a null array
    // for a missing variable.
    ~FakeHomeTest() override {
        qputenv("HOME", oldHome_);
        if (oldConfig_.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        }
        // The injected chooser lambdas capture a test's locals by reference, so they are cleared
        // before those locals are gone.
        missionFolder::setChooser({});
    }

    // Creates the folder with its parents and returns it with native separators, the form in which
    // places are compared.
    QString make(const QString& relative) {
        EXPECT_TRUE(QDir().mkpath(home.path() + relative));
        return QDir::toNativeSeparators(home.path() + relative);
    }

    // QTemporaryDir removes the whole fake home when the fixture is destroyed.
    QTemporaryDir home;
    QString documentsPlace;
    QString protonPlace;
    platform::DesktopRecorder desktop;

  private:
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

// Documents' place comes first; both places are found when the fake home is the second argument,
// and only Documents' when the library folder is passed in its place.
TEST_F(FakeHomeTest, TheGamesMissionFoldersThatExistAreThePlaces) {
    EXPECT_EQ(missionFolder::places(home.path() + "/Documents", home.path()),
              (QStringList{documentsPlace, protonPlace}));
    EXPECT_EQ(missionFolder::places(home.path() + "/Documents", home.path() + "/Spiele"),
              QStringList{documentsPlace});
}

// Runs the real QFileDialog and reads its state from timers, because choose() blocks in the
// dialog's modal loop.
TEST_F(FakeHomeTest, TheRealDialogListsThePlacesAndOpensInTheFirstFromHome) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes Documents and the home folder from the user's profile";
#endif
    QList<QUrl> sidebar;
    QString opened;
    // Both zero timers are queued before choose() opens the dialog and fire in order inside its
    // loop; this one queues the reject behind the second timer, so the side bar is read before the
    // dialog closes.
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
        // Only the first two rows are read, as the two places must stand first in the side bar.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            names << index.data(Qt::DisplayRole).toString();
            tips << index.data(Qt::ToolTipRole).toString();
            widestName = std::max(widestName, view->fontMetrics().horizontalAdvance(names.back()));
        }
        sidebarWidth = view->width();
    });
    // Cancelled, choose() returns an empty string even though it started in the home folder.
    EXPECT_EQ(missionFolder::choose(nullptr, QDir::homePath()), QString());
    ASSERT_GE(sidebar.size(), 2);
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("missions (Standardprofil)"),
                                  QString::fromUtf8("mpmissions (Profil Zweiter, Proton)")}));
    EXPECT_EQ(tips, (QStringList{documentsPlace, protonPlace}));
    // Strictly wider than the widest name, so both names show whole.
    EXPECT_GT(sidebarWidth, widestName);
    EXPECT_EQ(QDir::toNativeSeparators(sidebar[0].toLocalFile()), documentsPlace);
    EXPECT_EQ(QDir::toNativeSeparators(sidebar[1].toLocalFile()), protonPlace);
    // Started at home, the dialog opens in the first place instead.
    EXPECT_EQ(opened, documentsPlace);
}

// The chooser within the screen, frame included, whatever the places and the
// folder it opens at: a long profile name is cut in the middle in the side
// bar (its path whole in the tooltip), a long folder widens nothing.
struct ChooserCase {
    // One dialog layout case: how long the second profile's name is, how deep the start folder
    // lies and where the owner window stands.
    const char* name;
    int profileLength;   // letters of the second profile's name
    int startDepth;      // folders of 40 letters below the home folder to open at
    bool ownerAtTheEdge; // the main window stands at the screen's right edge
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ChooserCase& c, std::ostream* out) {
    *out << c.name;
}

// Gives the parameterised test the fake home with its places as well.
class ChooserOnScreen : public FakeHomeTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ChooserOnScreen, TheDialogStaysWithinTheScreenAndLongPlacesAreCutInTheMiddle) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes Documents and the home folder from the user's profile";
#endif
    const ChooserCase& c = GetParam();
    // A profile name made of profileLength letters J, so its place name grows with it.
    const QString profile = QString(c.profileLength, u'J');
    const QString longPlace = make("/Documents/Arma 3 - Other Profiles/" + profile + "/mpmissions");
    QString start = home.path();
    // Each level is 40 letters, cycling a to z by depth; a depth of 20 adds 20 × 41 = 820
    // characters to the path.
    for (int i = 0; i < c.startDepth; ++i)
        start += "/" + QString(40, QChar(u'a' + i % 26));
    ASSERT_TRUE(QDir().mkpath(start));
    QWidget owner;
    owner.resize(400, 300);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // At the edge, the 400-pixel owner ends at the right of the available area, so a dialog
    // centred on it would stick out.
    owner.move(c.ownerAtTheEdge ? area.right() - 400 : area.left(), area.top());
    owner.show();

    QRect frame;
    int sidebarWidth = 0, nameWidth = 0;
    Qt::TextElideMode elide = Qt::ElideRight;
    QString tip;
    // Records the frame and the side bar from inside the modal loop, then rejects the dialog
    // itself.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        frame = dialog->frameGeometry();
        auto* view = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(view, nullptr);
        sidebarWidth = view->width();
        elide = view->textElideMode();
        // The long place is found by its tooltip, and the width of the name the side bar would
        // draw for it is measured.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data(Qt::ToolTipRole).toString() == longPlace) {
                tip = longPlace;
                // As the side bar draws it.
                nameWidth =
                    view->fontMetrics().horizontalAdvance(missionFolder::placeName(longPlace));
            }
        }
        dialog->reject();
    });
    EXPECT_EQ(missionFolder::choose(&owner, start), QString());
    // The frame geometry, window frame included, must fit within the available area of the primary
    // screen.
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                      << "x" << frame.height() << " in " << area.width() << "x"
                                      << area.height();
    EXPECT_EQ(elide, Qt::ElideMiddle);
    EXPECT_EQ(tip, longPlace) << "the long place is listed with its path as tooltip";
    // The side bar takes at most half of the dialog, however long the names are.
    EXPECT_LE(sidebarWidth, frame.width() / 2);
    // The cases use 8 letters or 160 and 200 letters, so 100 separates those that must be cut from
    // those that must show whole.
    if (c.profileLength > 100) {
        EXPECT_LT(sidebarWidth, nameWidth) << "cut, not wider than the screen";
    } else {
        EXPECT_GT(sidebarWidth, nameWidth) << "a short name is shown whole";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ChooserOnScreen,
    ::testing::Values(ChooserCase{"ShortProfile", 8, 0, false},
                      ChooserCase{"LongProfile", 160, 0, false},
                      ChooserCase{"LongProfileOwnerAtTheRightEdge", 160, 0, true},
                      ChooserCase{"LongStartFolder", 8, 12, true},
                      ChooserCase{"EverythingLong", 200, 20, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeHomeTest, StartedInTheHomeFolderTheFirstWriteAsksForTheMissionFolder) {
    testing::InTemporaryFolder start;
    QStringList asked;
    QString answer;
    // The chooser is replaced by a lambda that records where it was started and returns answer; an
    // empty answer stands for a cancelled dialog.
    missionFolder::setChooser([&](QWidget*, const QString& from) {
        asked.append(from);
        return answer;
    });
    MainWindow window;
    // Asking is switched on directly here rather than worked out from the start folder.
    window.askForFolderBeforeWriting(true);
    // Command2 chooses singleplayer, which shows the write button Command5.
    click(control<QPushButton>(window, "Command2"));
    // Cancelled: nothing is written anywhere.
    click(control<QPushButton>(window, "Command5"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(start.entries().isEmpty());
    // A mission folder chosen: the file goes there, and the next write asks
    // no more.
    answer = make("/Documents/Arma 3/missions/Probe.VR");
    // The first of these writes asks and writes; the second asks no more, so the count stays at 2.
    click(control<QPushButton>(window, "Command5"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(answer + "/description.ext"));
    EXPECT_TRUE(start.entries().isEmpty());
    EXPECT_TRUE(desktop.messages.empty());
}

// Started in the user's Documents (the Start menu entry's working folder on
// Windows) or on the desktop, the program itself sees that neither is a
// mission's folder: the first write asks, and cancelled writes nothing there.
TEST_F(FakeHomeTest, InDocumentsOrOnTheDesktopTheFirstWriteAsksInsteadOfWriting) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes Documents and the desktop from the user's profile";
#endif
    // Each folder is made inside the fake home and becomes the current folder in turn.
    for (const char* where : {"/Documents", "/Desktop"}) {
        SCOPED_TRACE(where);
        const QString folder = make(QString::fromUtf8(where));
        // A snapshot of the folder's entries, compared afterwards, proves that the cancelled write
        // left it untouched.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString old = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder));
        QStringList asked;
        missionFolder::setChooser([&](QWidget*, const QString& from) {
            asked.append(from);
            return QString();
        });
        MainWindow window;
        // With no arguments, asksForFolder works from the current folder and the user's folders,
        // which HOME places inside the fake home.
        window.askForFolderBeforeWriting(missionFolder::asksForFolder({}));
        click(control<QPushButton>(window, "Command2"));
        click(control<QPushButton>(window, "Command5"));
        // The old current folder is restored inside the loop, so the next folder and later tests
        // start from it.
        QDir::setCurrent(old);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(desktop.messages.empty());
    }
}

// Chosen on purpose, the folder the program was started in is the mission
// folder: the write goes there, without a second question.
TEST_F(FakeHomeTest, TheStartFolderChosenOnPurposeIsWrittenInto) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes Documents and the desktop from the user's profile";
#endif
    const QString folder = make(QStringLiteral("/Documents"));
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    int asked = 0;
    missionFolder::setChooser([&](QWidget*, const QString&) {
        ++asked;
        return folder;
    });
    MainWindow window;
    window.askForFolderBeforeWriting(missionFolder::asksForFolder({}));
    click(control<QPushButton>(window, "Command2"));
    click(control<QPushButton>(window, "Command5"));
    click(control<QPushButton>(window, "Command5"));
    QDir::setCurrent(old);
    // The chooser was asked once over two writes, and the chosen start folder took the file even
    // though it is one that makes the program ask.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/description.ext")).isFile());
}

// working is relative to the test's root; asks is the expected answer.
struct AskCase {
    const char* name;
    QStringList arguments;
    const char* working; // below the test's folder
    bool asks;
};

void PrintTo(const AskCase& c, std::ostream* out) {
    *out << c.name;
}

class AsksForFolder : public ::testing::TestWithParam<AskCase> {};

TEST_P(AsksForFolder, InTheUsersOwnAndTheProgramsFolderButNotInAMissionFolder) {
    const AskCase& c = GetParam();
    QTemporaryDir root;
    for (const char* folder : {"home/Documents/Arma 3/missions/Probe.VR", "home/Schreibtisch",
                               "Programme/Vellmark/translations"})
        ASSERT_TRUE(QDir().mkpath(root.filePath(QString::fromUtf8(folder))));
    // The empty entry must match no working folder; the cases that expect no question show it does
    // not.
    const QStringList userFolders{root.filePath("home"), root.filePath("home/Documents"),
                                  root.filePath("home/Schreibtisch"), QString()};
    // The arguments are the command line, the working folder, the user's folders and the program's
    // folder.
    EXPECT_EQ(missionFolder::asksForFolder(c.arguments, root.filePath(QString::fromUtf8(c.working)),
                                           userFolders, root.filePath("Programme/Vellmark")),
              c.asks);
}

// The home, Documents and desktop folders, and the program folder or anything inside it, ask, and
// so do paths spelled with ..; a mission folder, the game's folder in Documents and the folder
// beside the program do not, nor does any start with a command-line argument, even Documents.
INSTANTIATE_TEST_SUITE_P(
    Folders, AsksForFolder,
    ::testing::Values(
        AskCase{"Home", {}, "home", true}, AskCase{"Documents", {}, "home/Documents", true},
        AskCase{"Desktop", {}, "home/Schreibtisch", true},
        AskCase{"DocumentsSpelledWithDots", {}, "home/Schreibtisch/../Documents", true},
        AskCase{"ProgramFolder", {}, "Programme/Vellmark", true},
        AskCase{"InsideTheProgramFolder", {}, "Programme/Vellmark/translations", true},
        AskCase{"ProgramFolderSpelledWithDots", {}, "Programme/Vellmark/../Vellmark", true},
        AskCase{"MissionFolder", {}, "home/Documents/Arma 3/missions/Probe.VR", false},
        AskCase{"GamesFolderInsideDocuments", {}, "home/Documents/Arma 3", false},
        AskCase{"BesideTheProgramFolder", {}, "Programme", false},
        AskCase{"FolderGivenOnTheCommandLine", {QStringLiteral("x")}, "Programme/Vellmark", false},
        AskCase{"DocumentsGivenOnTheCommandLine",
                {QStringLiteral("home/Documents")},
                "home/Documents",
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Started in its installation folder (the working folder of an Explorer
// double click, or of an older Start menu entry), the first write asks and,
// cancelled, writes nothing there.
TEST_F(FakeHomeTest, InItsInstallationFolderTheFirstWriteAsksInsteadOfWriting) {
    // A fake installation folder holding an empty exe file; the current folder is compared against
    // it as the program's folder.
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
        missionFolder::asksForFolder({}, QDir::currentPath(), {home.path()}, installation.path()));
    click(control<QPushButton>(window, "Command2"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_EQ(asked, 1);
    // Only the exe remains, so the cancelled write created nothing beside it.
    EXPECT_EQ(installation.entries(), QStringList{QStringLiteral("vellmark.exe")});
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
} // namespace vellmark
