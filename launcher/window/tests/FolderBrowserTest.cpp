// The folder browser: the seam the windows call through, and the real dialog
// over a temporary folder tree.
#include "launcher/window/Dateisuche.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace sarnhold;

namespace {

class HandlerGuard {
  public:
    explicit HandlerGuard(FolderBrowserHandler handler) {
        setFolderBrowserHandler(std::move(handler));
    }
    ~HandlerGuard() { setFolderBrowserHandler({}); }
};

// A folder tree: game/AddOns, game/ArmA.exe, game/readme (a file without dot).
class FolderTree : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir::cleanPath(dir.path());
        ASSERT_TRUE(QDir(root).mkpath("game/AddOns"));
        QFile exe(root + "/game/ArmA.exe");
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }

    // Waits until the dialog's model has listed `path`, then selects it.
    static bool select(FolderBrowserDialog& dialog, const QString& path) {
        return QTest::qWaitFor([&] {
            dialog.selectPath(path);
            return !dialog.selectedPath().isEmpty();
        });
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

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
    const QString longPath = "/" + QString(260, u'a');
    HandlerGuard guard([&](const FolderBrowseRequest&) { return longPath; });
    EXPECT_TRUE(browseForFolder("x", "", nullptr, false).isEmpty());
}

TEST_F(FolderTree, ChoosingAFolderOrWithFilesAFileGivesItsPath) {
    FolderBrowseRequest request;
    request.title = "ArmA.exe suchen.";
    request.rootFolder = root;
    request.includeFiles = true;
    FolderBrowserDialog dialog(request);
    EXPECT_EQ(dialog.findChild<QLabel*>("Titel")->text(), "ArmA.exe suchen.");
    auto* ok = dialog.findChild<QPushButton*>("OK");
    EXPECT_FALSE(ok->isEnabled()) << "nothing is chosen yet";

    ASSERT_TRUE(select(dialog, root + "/game/ArmA.exe"));
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game/ArmA.exe"));
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_TRUE(select(dialog, root + "/game"));
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game"));
}

TEST_F(FolderTree, WithoutFilesOnlyFoldersCanBeChosen) {
    FolderBrowseRequest request;
    request.rootFolder = root;
    FolderBrowserDialog dialog(request);
    ASSERT_TRUE(select(dialog, root + "/game/AddOns"));
    dialog.selectPath(root + "/game/ArmA.exe");
    QTest::qWait(50);
    EXPECT_EQ(dialog.selectedPath(), QDir::toNativeSeparators(root + "/game/AddOns"));
}

TEST_F(FolderTree, OkReturnsTheChoiceAndCancelReturnsNothing) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Abbrechen");
        QString answer = "unverändert";
        QWidget owner;
        // The real dialog is modal: it is answered from inside its own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = owner.findChild<FolderBrowserDialog*>("Dateisuche");
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(select(*dialog, root + "/game"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(confirm ? "OK" : "Abbrechen"),
                              Qt::LeftButton);
        });
        answer = browseForFolder("ArmA Hauptordner suchen.", "", &owner, false, root);
        EXPECT_EQ(answer, confirm ? QDir::toNativeSeparators(root + "/game") : QString());
    }
}

TEST_F(FolderTree, TheInitialFolderIsSelectedAndTheStatusLineNamesIt) {
    FolderBrowseRequest request;
    request.rootFolder = root;
    request.statusLine = true;
    request.initialFolder = root + "/game";
    std::unique_ptr<FolderBrowserDialog> dialog;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = std::make_unique<FolderBrowserDialog>(request);
        return !dialog->selectedPath().isEmpty();
    }));
    EXPECT_EQ(dialog->selectedPath(), QDir::toNativeSeparators(root + "/game"));
    EXPECT_TRUE(dialog->findChild<QLabel*>("Status")->text().startsWith("Auswahl: "));
}
