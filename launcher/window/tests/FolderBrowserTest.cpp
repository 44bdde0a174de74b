// SPDX-License-Identifier: GPL-3.0-or-later
// The folder browser: the seam the windows call through, and the real dialog
// over a temporary folder tree.
#include "launcher/window/FolderBrowser.h"
#include "WindowTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace sarnhold;

namespace {

// Installs a replacement browse handler for as long as the guard lives. The destructor clears it
// again even when a failing ASSERT leaves the test early. The handler is set through a free
// function, so without this the replacement would reach every later test in the binary.
class HandlerGuard {
  public:
    explicit HandlerGuard(FolderBrowserHandler handler) {
        setFolderBrowserHandler(std::move(handler));
    }
    // An empty handler brings back the real dialog. OkReturnsTheChoiceAndCancelReturnsNothing
    // relies on that, since it runs with no guard and answers a real FolderBrowser.
    ~HandlerGuard() { setFolderBrowserHandler({}); }
};

// Waits until the dialog's model has listed `path`, then selects it.
bool select(FolderBrowser& dialog, const QString& path) {
    // qWaitFor processes events between tries until the lambda returns true or its timeout passes.
    // selectPath is repeated on each try because the file system model lists folders in the
    // background, so an early try may find no row for the path yet.
    return QTest::qWaitFor([&] {
        dialog.selectPath(path);
        // selectedPath reports a cleaned path with native separators. For example, "/tmp/x/game/"
        // must match "/tmp/x/game", and on Windows "C:\...\game" must match "C:/.../game".
        return dialog.selectedPath() == QDir::toNativeSeparators(QDir::cleanPath(path));
    });
}

// A folder tree: game/AddOns, game/ArmA.exe, game/readme (a file without dot).
class FolderTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // isValid is false when the temporary folder could not be created. The whole tree is
        // removed when `dir` is destroyed after the test.
        ASSERT_TRUE(dir.isValid());
        // Cleaned once here, so every expected path built from `root` compares equal to what the
        // dialog reports.
        root = QDir::cleanPath(dir.path());
        // mkpath creates game and game/AddOns in one call and succeeds if they already exist.
        ASSERT_TRUE(QDir(root).mkpath("game/AddOns"));
        // Opening for writing creates the empty file. The QFile closes it when SetUp returns.
        QFile exe(root + "/game/ArmA.exe");
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

// The handler stands in for the dialog and records the request. The test checks the handler's
// answer comes back unchanged and each argument lands in its field. The trailing true is the only
// true flag, so it must reach includeFiles.
TEST(BrowseForFolder, PassesTheRequestToTheReplacedDialogAndReturnsItsAnswer) {
    FolderBrowseRequest seen;
    HandlerGuard guard([&](const FolderBrowseRequest& request) {
        seen = request;
        return QStringLiteral("/spiele/ArmA");
    });
    QWidget owner;
    EXPECT_EQ(browseForFolder("ArmA.exe suchen.", "", &owner, false, {}, false, true),
              "/spiele/ArmA");
    EXPECT_EQ(seen.title, "ArmA.exe suchen.");
    EXPECT_TRUE(seen.initialFolder.isEmpty());
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_FALSE(seen.statusLine);
    EXPECT_TRUE(seen.rootFolder.isEmpty());
    EXPECT_FALSE(seen.newDialogStyle);
    EXPECT_TRUE(seen.includeFiles);
}

// The fourth argument switches the status line. The handler sees the title after browseForFolder
// has processed it, so the clearing happens before any dialog is asked.
TEST(BrowseForFolder, DollarTitleIsClearedOnlyWithTheStatusLine) {
    QString title;
    HandlerGuard guard([&](const FolderBrowseRequest& request) {
        title = request.title;
        return QString();
    });
    browseForFolder("$", "", nullptr, true);
    EXPECT_TRUE(title.isEmpty());
    browseForFolder("$", "", nullptr, false);
    EXPECT_EQ(title, "$");
}

TEST(BrowseForFolder, APathLongerThan260CharactersIsNotReturned) {
    // One separator plus 260 letters gives 261 characters, one over the limit. The handler's
    // answer is therefore dropped and browseForFolder returns an empty string.
    const QString longPath = "/" + QString(260, u'a');
    HandlerGuard guard([&](const FolderBrowseRequest&) { return longPath; });
    EXPECT_TRUE(browseForFolder("x", "", nullptr, false).isEmpty());
}

TEST_F(FolderTree, ChoosingAFolderOrWithFilesAFileGivesItsPath) {
    FolderBrowseRequest request;
    request.title = "ArmA.exe suchen.";
    request.rootFolder = root;
    request.includeFiles = true;
    FolderBrowser dialog(request);
    // The title label shows the request's title as given.
    EXPECT_EQ(dialog.findChild<QLabel*>("Titel")->text(), "ArmA.exe suchen.");
    auto* ok = dialog.findChild<QPushButton*>("OK");
    // OK stays disabled until something is selected, so the dialog cannot be accepted empty.
    EXPECT_FALSE(ok->isEnabled()) << "nothing is chosen yet";

    // A file can be selected only because includeFiles is set, and selecting it enables OK.
    ASSERT_TRUE(select(dialog, root + "/game/ArmA.exe"));
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game/ArmA.exe"));
    EXPECT_TRUE(ok->isEnabled());
    // Selecting the folder afterwards replaces the file as the choice.
    ASSERT_TRUE(select(dialog, root + "/game"));
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game"));
}

TEST_F(FolderTree, WithoutFilesOnlyFoldersCanBeChosen) {
    FolderBrowseRequest request;
    request.rootFolder = root;
    FolderBrowser dialog(request);
    // The folder is selected first, so the rejected file selection below has an existing choice it
    // must not disturb.
    ASSERT_TRUE(select(dialog, root + "/game/AddOns"));
    dialog.selectPath(root + "/game/ArmA.exe");
    // The wait gives the model time to list the file and the dialog a chance to react. The earlier
    // folder must still be the choice afterwards.
    QTest::qWait(50);
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game/AddOns"));
}

TEST_F(FolderTree, BelowARootGivenAsTheTopEveryFolderCanBeChosen) {
    // "/" here, the drive ("C:/") on Windows: a root already ends with its separator.
    FolderBrowseRequest request;
    // indexOf finds the first separator. For "/tmp/abc" that is 0, giving "/". For "C:/Users/x" it
    // is 2, giving "C:/".
    request.rootFolder = root.left(root.indexOf(u'/') + 1);
    FolderBrowser dialog(request);
    // The path is typed several levels below the root and is still taken without pressing Enter.
    sarnhold::testing::typeText(dialog.findChild<QLineEdit*>("Pfad"), root + "/game");
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game"))
        << request.rootFolder.toStdString();
}

TEST_F(FolderTree, OkReturnsTheChoiceAndCancelReturnsNothing) {
    // Runs the same flow once confirming and once cancelling. Each pass has a fresh owner, so
    // findChild can only find the dialog opened in that pass.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Abbrechen");
        // Seeded with a non-empty value, so in the cancel pass the empty result must come from
        // browseForFolder itself.
        QString answer = "unverändert";
        QWidget owner;
        // The real dialog is modal: it is answered from inside its own event loop.
        QTimer::singleShot(0, [&] {
            // The real dialog is created as a child of the owner and named "Dateisuche", which is
            // how the timer finds it.
            auto* dialog = owner.findChild<FolderBrowser*>("Dateisuche");
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(select(*dialog, root + "/game"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(confirm ? "OK" : "Abbrechen"),
                              Qt::LeftButton);
        });
        // Blocks until the timer's click closes the dialog. The fifth argument is the root folder,
        // so the tree starts at the temporary tree.
        answer = browseForFolder("ArmA Hauptordner suchen.", "", &owner, false, root);
        EXPECT_EQ(answer, confirm ? QDir::toNativeSeparators(root + "/game") : QString());
    }
}

TEST_F(FolderTree, TheInitialFolderIsSelectedAndTheStatusLineNamesIt) {
    FolderBrowseRequest request;
    request.rootFolder = root;
    request.statusLine = true;
    request.initialFolder = root + "/game";
    std::unique_ptr<FolderBrowser> dialog;
    // Each try builds a new dialog, so the constructor's selection of initialFolder is retried
    // until one finds the folder listed by the model.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = std::make_unique<FolderBrowser>(request);
        return !dialog->selectedPath().isEmpty();
    }));
    EXPECT_EQ(dialog->selectedPath(), QDir::toNativeSeparators(root + "/game"));
    // With statusLine set, the status label describes the current choice.
    EXPECT_TRUE(dialog->findChild<QLabel*>("Status")->text().startsWith("Auswahl: "));
}

namespace {

// Returns the position of the first place whose path equals the cleaned argument, or -1 if there
// is none. Place paths are compared as stored, so "/x/y/" only matches a place stored as "/x/y".
int placeIndex(const std::vector<FolderPlace>& places, const QString& path) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].path == QDir::cleanPath(path))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

TEST(FolderPlaces, ReachHomeRootAndTheSteamLibrariesSteamLists) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no root folder, and its Steam is found through the registry: "
                    "OnWindowsHomeDesktopAndEveryDrive, and the game path dialog's test "
                    "OnWindowsWithoutAPathItOffersTheGamesProgramFromSteam";
#endif
    // FakeSteamHome replaces the home folder for the test's lifetime and builds the fake libraries
    // in it.
    const sarnhold::testing::FakeSteamHome steam;
    // Gives the second library a Workshop item, so its Workshop folder exists and is listed.
    steam.addWorkshopItem("450814997", "name = \"ACE3\";");
    // Steam's own library has Workshop items too.
    const QString ownWorkshop = steam.steamFolder() + "/steamapps/workshop/content/107410";
    // A Workshop item in the fake's own folder. The test checks that library gets a Workshop place
    // of its own.
    ASSERT_TRUE(QDir().mkpath(ownWorkshop + "/463939057"));
    const std::vector<FolderPlace> places = folderPlaces();
    const std::pair<const char*, QString> expected[] = {
        {"home", steam.home()},
        {"root", "/"},
        {"Steam's own library, in a hidden folder", steam.steamFolder()},
        {"the second library", steam.library()},
        {"ArmA 3 in it", steam.armaFolder()},
    };
    // Each expected place must appear somewhere. Order is checked only where the test asserts it
    // below.
    for (const auto& [what, path] : expected)
        EXPECT_GE(placeIndex(places, path), 0) << what << ": " << path.toStdString();
    EXPECT_EQ(placeIndex(places, steam.home()), 0) << "the home folder comes first";
    const int arma = placeIndex(places, steam.armaFolder());
    // At least 1, because the library's own place must sit directly before the game's place at
    // arma - 1.
    ASSERT_GE(arma, 1);
    // Each Steam place names its library, so two libraries can be told apart.
    const QString library = QDir::toNativeSeparators(steam.library());
    const QString own = QDir::toNativeSeparators(steam.steamFolder());
    // The library's native path inside the name is what tells places from different libraries
    // apart.
    EXPECT_EQ(places[static_cast<std::size_t>(arma)].name, "ArmA 3 (Steam, " + library + ")");
    EXPECT_EQ(places[static_cast<std::size_t>(arma - 1)].path, steam.library());
    EXPECT_EQ(places[static_cast<std::size_t>(arma - 1)].name, "Steam-Bibliothek " + library);
    // The Workshop folder follows, only for a library that has one.
    ASSERT_LT(arma + 1, static_cast<int>(places.size()));
    EXPECT_EQ(places[static_cast<std::size_t>(arma + 1)].name, "ArmA 3 Workshop (" + library + ")");
    EXPECT_EQ(places[static_cast<std::size_t>(arma + 1)].path, steam.workshopFolder());
    const int ownPlace = placeIndex(places, ownWorkshop);
    ASSERT_GE(ownPlace, 0);
    EXPECT_EQ(places[static_cast<std::size_t>(ownPlace)].name, "ArmA 3 Workshop (" + own + ")");
    // Exactly two Workshop places, one for each library given an item above.
    EXPECT_EQ(
        std::count_if(places.begin(), places.end(),
                      [](const FolderPlace& p) { return p.name.startsWith("ArmA 3 Workshop"); }),
        2);
    // Every listed place must be an existing folder.
    for (const FolderPlace& place : places)
        EXPECT_TRUE(QFileInfo(place.path).isDir()) << place.path.toStdString();
}

TEST(FolderPlaces, OnWindowsHomeDesktopAndEveryDrive) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows's places; ReachHomeRootAndTheSteamLibrariesSteamLists is this "
                    "system's";
#endif
    const std::vector<FolderPlace> places = folderPlaces();
    ASSERT_FALSE(places.empty());
    // Home is compared cleaned, the same way placeIndex compares.
    EXPECT_EQ(places[0].path, QDir::cleanPath(QDir::homePath())) << "the home folder comes first";
    EXPECT_GE(placeIndex(places, desktopFolder()), 0) << desktopFolder().toStdString();
    const QFileInfoList drives = QDir::drives();
    ASSERT_FALSE(drives.isEmpty());
    // Each drive QDir::drives reports must be offered, e.g. "C:/" and "D:/".
    for (const QFileInfo& drive : drives)
        EXPECT_GE(placeIndex(places, drive.path()), 0) << drive.path().toStdString();
    // On Windows there is no "/" place.
    EXPECT_EQ(placeIndex(places, "/"), -1);
    // This machine's registry names no Steam.
    for (const FolderPlace& place : places)
        EXPECT_FALSE(place.name.contains("Steam")) << place.name.toStdString();
}

TEST(FolderPlaces, WithoutSteamThereAreNoSteamPlaces) {
    const sarnhold::testing::FakeSteamHome steam;
    // With the fake's folder tree deleted, no place may mention it in its name.
    QDir(steam.steamFolder()).removeRecursively();
    for (const FolderPlace& place : folderPlaces())
        EXPECT_FALSE(place.name.contains("Steam")) << place.name.toStdString();
}

// Each test gets a fresh fake home from `steam`. That member is constructed before SetUp adds one
// visible and one dot-named folder to it.
class FolderBrowserAtOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        QDir().mkpath(steam.home() + "/Spiele");
        QDir().mkpath(steam.home() + "/.versteckt");
    }

    // Shows the dialog and waits until it is exposed, because focus checks and key clicks in the
    // tests need a mapped window.
    std::unique_ptr<FolderBrowser> open(bool includeFiles) {
        FolderBrowseRequest request;
        request.title = "ArmA Hauptordner suchen.";
        request.includeFiles = includeFiles;
        auto dialog = std::make_unique<FolderBrowser>(request);
        dialog->show();
        // EXPECT rather than ASSERT because a function returning a value cannot use ASSERT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    sarnhold::testing::FakeSteamHome steam;
};

TEST_F(FolderBrowserAtOpen, NothingIsMarkedAndEnterTakesNothing) {
#ifdef _WIN32
    // On Windows the tree opens at the desktop, which may well be empty (it
    // is under Wine): a folder of the test's own gives it a row to press Enter on.
    const QTemporaryDir onDesktop(desktopFolder() + "/Ordner-XXXXXX");
    ASSERT_TRUE(onDesktop.isValid());
#endif
    auto dialog = open(false);
    auto* ok = dialog->findChild<QPushButton*>("OK");
    auto* tree = dialog->findChild<QTreeView*>("Ordner");
    auto* places = dialog->findChild<QListWidget*>("Orte");
    // At open nothing is chosen: no path, OK disabled, and no selection in either list.
    EXPECT_TRUE(dialog->selectedPath().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(places->selectedItems().isEmpty());
    EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());

    // Walking through the controls with Tab marks nothing either, and Enter
    // anywhere leaves the dialog open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) > 0; }));
    for (QWidget* stop : {static_cast<QWidget*>(places), static_cast<QWidget*>(tree)}) {
        stop->setFocus();
        // Enter on a focused control must not accept the dialog or make a choice.
        QTest::keyClick(stop, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->selectedPath().isEmpty());
        EXPECT_FALSE(ok->isEnabled());
    }
    // result() is still Rejected, its initial value, so no Enter press accepted the dialog.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(FolderBrowserAtOpen, EachPlaceGivesItsWholeNameAndFolderInItsToolTip) {
    auto dialog = open(false);
    auto* places = dialog->findChild<QListWidget*>("Orte");
    const std::vector<FolderPlace> expected = folderPlaces();
    // The list shows exactly the places folderPlaces returns, in the same order. This lets item i
    // be compared with place i.
    ASSERT_EQ(places->count(), static_cast<int>(expected.size()));
    bool steamSeen = false;
    for (int i = 0; i < places->count(); ++i) {
        const QListWidgetItem* item = places->item(i);
        const FolderPlace& place = expected[static_cast<std::size_t>(i)];
        SCOPED_TRACE(place.name.toStdString());
        EXPECT_EQ(item->text(), place.name) << "screen readers get the whole name";
        // The tooltip is the name, a line break, then the native path.
        EXPECT_EQ(item->toolTip(), place.name + "\n" + QDir::toNativeSeparators(place.path));
        // Records whether some place names the fake second library. Only checked off Windows,
        // where libraries are listed as places.
        steamSeen = steamSeen || place.name.contains(QDir::toNativeSeparators(steam.library()));
    }
#ifndef _WIN32
    EXPECT_TRUE(steamSeen);
#endif
}

TEST_F(FolderBrowserAtOpen, APlaceShowsItsFolderAndChoosesIt) {
    auto dialog = open(false);
#ifdef _WIN32
    // Windows lists no Steam places: the drive the library lies on leads there.
    const QString place = QDir::cleanPath(steam.library().left(3));
#else
    const QString place = steam.library();
#endif
    const int index = placeIndex(folderPlaces(), place);
    ASSERT_GE(index, 0) << place.toStdString();
    // Choosing a place selects its folder, enables OK and makes that folder the tree's root.
    dialog->choosePlace(index);
    EXPECT_EQ(dialog->selectedPath(), QDir::toNativeSeparators(place));
    EXPECT_TRUE(dialog->findChild<QPushButton*>("OK")->isEnabled());
    auto* tree = dialog->findChild<QTreeView*>("Ordner");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // The model's filePath uses '/', so the place is compared without native separators.
    EXPECT_EQ(model->filePath(tree->rootIndex()), place);
    // Inside it, the tree leads on to the game folder.
    ASSERT_TRUE(select(*dialog, steam.armaFolder()));
    EXPECT_EQ(dialog->selectedPath(), QDir::toNativeSeparators(steam.armaFolder()));
}

TEST_F(FolderBrowserAtOpen, ATypedOrPastedPathIsTakenWhenItExists) {
    struct Case {
        const char* name;
        QString typed;
        bool includeFiles;
        // An empty value in taken also means Enter leaves the dialog Rejected.
        QString taken; // empty: OK stays disabled
    };
    // An empty file, so the two file cases type a path that really exists.
    QFile exe(steam.armaFolder() + "/arma3.exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    // For example, "Spiele" is rejected as relative even though home/Spiele exists from SetUp,
    // while "~/Spiele" is expanded to that same folder and taken.
    const Case cases[] = {
        {"existing folder", steam.armaFolder(), false, steam.armaFolder()},
        {"with a blank at the end", steam.armaFolder() + " ", false, steam.armaFolder()},
#ifndef _WIN32 // Windows's home is the user's profile, which a test cannot move
        {"home as ~", "~/Spiele", false, steam.home() + "/Spiele"},
#endif
        {"missing folder", steam.home() + "/gibtsnicht", false, {}},
        {"relative path", "Spiele", false, {}},
        {"file where folders are asked", steam.armaFolder() + "/arma3.exe", false, {}},
        {"file where files are allowed", steam.armaFolder() + "/arma3.exe", true,
         steam.armaFolder() + "/arma3.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, so one case's accept cannot carry into the next.
        auto dialog = open(c.includeFiles);
        auto* path = dialog->findChild<QLineEdit*>("Pfad");
        EXPECT_TRUE(path->hasFocus()) << "typing or pasting needs no click first";
        sarnhold::testing::typeText(path, c.typed);
        EXPECT_EQ(dialog->selectedPath(), QDir::toNativeSeparators(c.taken));
        EXPECT_EQ(dialog->findChild<QPushButton*>("OK")->isEnabled(), !c.taken.isEmpty());
        // Enter in the line edit accepts exactly when a path was taken.
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), c.taken.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    }
}

TEST_F(FolderBrowserAtOpen, HiddenFoldersShowOnlyWhenAsked) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the browser opens at the desktop, not at a home folder a test "
                    "can set, and a folder is hidden by its attribute, not by a leading dot";
#endif
    auto dialog = open(false);
    auto* tree = dialog->findChild<QTreeView*>("Ordner");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // Looks only at the root's direct children, matching them by their display name.
    const auto listed = [&](const QString& name) {
        const QModelIndex root = tree->rootIndex();
        for (int i = 0; i < model->rowCount(root); ++i) {
            if (model->index(i, 0, root).data().toString() == name)
                return true;
        }
        return false;
    };
    EXPECT_EQ(model->filePath(tree->rootIndex()), steam.home()) << "opens at the home folder";
    // The visible folder must be listed first. Only then does the absence of the dot folder mean
    // anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed("Spiele"); }));
    EXPECT_FALSE(listed(".versteckt"));
    // Checking the box brings dot-named folders into the listing.
    dialog->findChild<QCheckBox*>("Versteckte")->setChecked(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(".versteckt") && listed(".local"); }));
}
