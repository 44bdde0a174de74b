// SPDX-License-Identifier: GPL-3.0-or-later
// Where description.ext goes: the working folder, set by `vellmark FOLDER`
// or chosen from the menu "Programm" with a folder dialog; the write buttons'
// tooltips name the file they write.
#include "builder/window/MissionFolder.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <unistd.h>

namespace vellmark {
namespace {

using builder::MissionKind;
using testing::click;
using testing::control;

// Builds the expected tooltip: the folder joined with the file name, in native separators.
QString nativePath(const QString& folder, const char* name) {
    return QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(name)));
}

class MissionFolderTest : public ::testing::Test {
  protected:
    // Resets the chooser when each test ends, so a handler capturing a destroyed fixture is never
    // left for later tests.
    ~MissionFolderTest() override { missionFolder::setChooser({}); }

    testing::InTemporaryFolder start; // the folder the program starts in
    QTemporaryDir mission;            // the mission's folder elsewhere
    platform::DesktopRecorder desktop;
};

TEST_F(MissionFolderTest, AFolderOnTheCommandLineBecomesTheWorkingFolderAndGetsTheFile) {
    // useArguments returns 0 on success and makes the given folder the current one.
    ASSERT_EQ(missionFolder::useArguments({mission.path()}), 0);
    EXPECT_TRUE(desktop.messages.empty());
    // Compared as canonical paths, since a temporary path may pass through symbolic links.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(mission.path()).canonicalPath());

    MainWindow window;
    click(control<QPushButton>(window, "Command2"));
    // The tooltip names the canonical mission folder's description.ext.
    EXPECT_EQ(control(window, "Command5")->toolTip(),
              nativePath(QDir(mission.path()).canonicalPath(), "description.ext"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(QFileInfo::exists(QDir(mission.path()).filePath("description.ext")));
    // The file lands in the mission folder; the start folder stays empty.
    EXPECT_TRUE(start.entries().isEmpty());
}

TEST_F(MissionFolderTest, ARelativeFolderIsTakenFromTheStartFolder) {
    ASSERT_TRUE(QDir(start.path()).mkdir(QStringLiteral("Mission 1")));
    // A relative name, including one with a space, is resolved against the start folder.
    ASSERT_EQ(missionFolder::useArguments({QStringLiteral("Mission 1")}), 0);
    EXPECT_EQ(QDir::current().canonicalPath(),
              QDir(start.file(QStringLiteral("Mission 1"))).canonicalPath());
}

TEST_F(MissionFolderTest, NoArgumentKeepsTheStartFolder) {
    // An empty argument list succeeds, changes nothing and shows no message.
    EXPECT_EQ(missionFolder::useArguments({}), 0);
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(start.path()).canonicalPath());
    EXPECT_TRUE(desktop.messages.empty());
}

struct RefusedStart {
    const char* name;
    // Each @ is replaced by the start folder's path before the call.
    QStringList arguments; // "@" stands for the start folder
    const char* named;     // what the message names
};

class RefusedStartTest : public MissionFolderTest,
                         public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, IsReportedAndTheProgramEnds) {
    // notiz.txt is created so the AFileNotAFolder case names an existing file.
    QFile file(start.file(QStringLiteral("notiz.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList arguments = GetParam().arguments;
    for (QString& argument : arguments) {
        argument.replace(u'@', start.path());
    }
    // A refused start returns 2, shows exactly one error box ending with the shutdown sentence,
    // and leaves the current folder unchanged.
    EXPECT_EQ(missionFolder::useArguments(arguments), 2);
    ASSERT_EQ(desktop.messages.size(), 1u);
    const platform::ShownMessage& shown = desktop.messages.front();
    EXPECT_EQ(shown.title, QStringLiteral("Fehler"));
    EXPECT_EQ(shown.style, platform::kMessageError);
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8(GetParam().named)))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.endsWith(QStringLiteral("Vellmark wird beendet.")));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(start.path()).canonicalPath());
}

// The empty QString stands for an empty argument. Two arguments are refused even when they name
// the same folder.
INSTANTIATE_TEST_SUITE_P(, RefusedStartTest,
                         ::testing::Values(RefusedStart{"MissingFolder",
                                                        {QStringLiteral("@/gibt-es-nicht")},
                                                        "gibt-es-nicht“ gibt es nicht"},
                                           RefusedStart{"AFileNotAFolder",
                                                        {QStringLiteral("@/notiz.txt")},
                                                        "notiz.txt“ ist kein Ordner"},
                                           RefusedStart{"EmptyName",
                                                        {QString()},
                                                        "Missionsordners ist leer"},
                                           RefusedStart{"TwoFolders",
                                                        {QStringLiteral("@"), QStringLiteral("@")},
                                                        "nur einen Missionsordner"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionFolderTest, AFolderVellmarkCannotWriteIntoIsReportedAtStart) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
#else
    // Running as root (effective user 0) ignores the missing write permission, so the check could
    // not fail.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
#endif
    // Leaves only read and enter rights, so the folder exists but cannot be written.
    QFile::setPermissions(mission.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Only a nonzero result is required here, not a specific code.
    EXPECT_NE(missionFolder::useArguments({mission.path()}), 0);
    // Write permission is restored before any assertion, so the temporary folder can still be
    // removed when a check fails.
    QFile::setPermissions(mission.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.front().text.contains(QStringLiteral("nicht schreiben")));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(start.path()).canonicalPath());
}

class FolderChooserTest : public MissionFolderTest {
  protected:
    void SetUp() override {
        // The chooser records the folder the dialog would open in and its owner, then returns
        // answer; an empty answer stands for a cancelled dialog.
        missionFolder::setChooser([this](QWidget* owner, const QString& from) {
            asked.push_back(from);
            owners.push_back(owner);
            return answer;
        });
    }
    QAction* chooseAction() { return control<QAction>(window, "chooseFolder"); }
    QString tooltip(const char* button) {
        return control(window, QString::fromLatin1(button))->toolTip();
    }

    // answer starts empty, so a test that never sets it sees a cancelled choice.
    MainWindow window;
    QString answer;
    QStringList asked;
    std::vector<QWidget*> owners;
};

TEST_F(FolderChooserTest, TheMenuEntryIsInProgrammWithItsOwnAccessKeyAndAShortcut) {
    auto* menu = control<QMenu>(window, "main");
    ASSERT_TRUE(menu->actions().contains(chooseAction()));
    EXPECT_EQ(chooseAction()->text(), QString::fromUtf8("Missions&ordner wählen..."));
    EXPECT_EQ(chooseAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QStringList keys;
    for (QAction* action : menu->actions()) {
        // QKeySequence::mnemonic gives Alt plus the letter after & and is empty when the text has
        // none; duplicates within the menu fail the test.
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (!key.isEmpty()) {
            EXPECT_FALSE(keys.contains(key.toString())) << action->text().toStdString();
            keys.append(key.toString());
        }
    }
    // description.ext &öffnen, Missions&ordner, Mission &prüfen and &Info
    EXPECT_EQ(keys.size(), 4);
}

TEST_F(FolderChooserTest, AChosenFolderGetsTheFileAndTheTooltipsFollow) {
    // Before any choice, both write buttons name description.ext in the current folder.
    EXPECT_EQ(tooltip("Command4"), nativePath(QDir::current().absolutePath(), "description.ext"));
    EXPECT_EQ(tooltip("Command5"), tooltip("Command4"));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    answer = mission.path();
    // By keyboard, with the focus in a text box.
    click(control<QPushButton>(window, "Command2"));
    auto* text = control<QLineEdit>(window, "Text1");
    text->setFocus();
    // Ctrl+O is pressed while a line edit has focus; the shortcut must still open the chooser and
    // not be taken by the text box.
    QTest::keyClick(text, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1u);
    // The chooser opens from the current working folder, and its owner is the main window.
    EXPECT_EQ(QDir(asked.front()).canonicalPath(), QDir(start.path()).canonicalPath());
    EXPECT_EQ(owners.front(), &window);
    EXPECT_TRUE(desktop.messages.empty());
    const QString target = nativePath(QDir(mission.path()).absolutePath(), "description.ext");
    // After a choice, both tooltips switch to the new folder.
    EXPECT_EQ(tooltip("Command4"), target);
    EXPECT_EQ(tooltip("Command5"), target);

    click(control<QPushButton>(window, "Command5"));
    EXPECT_TRUE(desktop.messages.empty()); // no message on success
    EXPECT_TRUE(QFileInfo::exists(QDir(mission.path()).filePath("description.ext")));
    EXPECT_TRUE(start.entries().isEmpty());
}

TEST_F(FolderChooserTest, CancellingKeepsTheFolder) {
    // The empty answer cancels the choice: the chooser is asked once, and the folder and tooltips
    // stay as they were.
    answer.clear();
    chooseAction()->trigger();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(start.path()).canonicalPath());
    EXPECT_EQ(tooltip("Command4"), nativePath(QDir::current().absolutePath(), "description.ext"));
}

TEST_F(FolderChooserTest, AFolderThatIsGoneIsReportedAndTheOldOneKept) {
    // Names a folder that does not exist inside the mission folder.
    answer = mission.filePath(QStringLiteral("weg"));
    chooseAction()->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
    EXPECT_EQ(desktop.messages.front().style, platform::kMessageError);
    EXPECT_TRUE(desktop.messages.front().text.contains(QStringLiteral("weg")));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(start.path()).canonicalPath());
    // The old folder is kept, so the next write still goes to the start folder.
    click(control<QPushButton>(window, "Command3"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_EQ(start.entries(), QStringList({"description.ext"}));
}

} // namespace
} // namespace vellmark
