// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a mission's description.ext into the form, the offer to load one
// found at start, and the question before a write would lose lines the form
// cannot write again.
#include "builder/window/AskUser.h"
#include "builder/window/MissionFolder.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vellmark {
namespace {

using builder::MissionKind;
using testing::click;
using testing::combo;
using testing::control;
using testing::readBytes;

struct Question {
    QString title;
    QString text;
};

class DescriptionFileTest : public ::testing::Test {
  protected:
    DescriptionFileTest() {
        askUser::setYesNoHandler([this](QWidget*, const QString& title, const QString& text) {
            questions.push_back({title, text});
            return answer;
        });
        askUser::setFileHandler([this](QWidget*, const QString& folder) {
            dialogFolders.append(folder);
            return chosenFile;
        });
    }
    ~DescriptionFileTest() override {
        askUser::setYesNoHandler({});
        askUser::setFileHandler({});
    }

    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString here(const char* name) const { return start.file(QString::fromLatin1(name)); }

    testing::InTemporaryFolder start;
    platform::DesktopRecorder desktop;
    MainWindow window;
    std::vector<Question> questions;
    bool answer = false;
    QStringList dialogFolders;
    QString chosenFile;
};

// A multiplayer file as the program writes it, made by the program itself.
QByteArray ownMultiplayerFile(const QString& folder) {
    MainWindow writer;
    click(control<QPushButton>(writer, "Command3"));
    testing::typeInto(combo(writer, 11), QStringLiteral("4"));
    testing::typeInto(combo(writer, 9), QStringLiteral("12"));
    testing::typeInto(control<QLineEdit>(writer, "Text1"), QString::fromUtf8("Jäger bei Nacht"));
    click(control<QCheckBox>(writer, "Check3"));
    click(control<QPushButton>(writer, "Command4"));
    return readBytes(QDir(folder).filePath(QStringLiteral("description.ext")));
}

TEST_F(DescriptionFileTest, TheMenuOpensAFileThatFillsTheFormAndWritesBackByteForByte) {
    QTemporaryDir mission;
    ASSERT_EQ(missionFolder::enter(mission.path()), QString());
    const QByteArray bytes = ownMultiplayerFile(mission.path());
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_EQ(missionFolder::enter(start.path()), QString());

    auto* open = control<QAction>(window, "openDescription");
    EXPECT_TRUE(control<QMenu>(window, "main")->actions().contains(open));
    EXPECT_EQ(open->text(), QString::fromUtf8("description.ext &öffnen..."));
    chosenFile = QDir(mission.path()).filePath(QStringLiteral("description.ext"));
    open->trigger();
    // The dialog opens in the working folder.
    EXPECT_EQ(dialogFolders, QStringList{QDir(start.path()).canonicalPath()});
    EXPECT_TRUE(desktop.messages.empty());

    EXPECT_EQ(window.settings().kind, MissionKind::Multiplayer);
    EXPECT_EQ(combo(window, 11)->currentText(), QStringLiteral("4"));
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(control<QCheckBox>(window, "Check3")->isChecked());
    EXPECT_EQ(control<QLineEdit>(window, "Text1")->text(), QString::fromUtf8("Jäger bei Nacht"));
    EXPECT_TRUE(control(window, "Command4")->isVisibleTo(&window));
    // The mission's folder is now the working folder; writing again asks
    // nothing and gives the same bytes.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(mission.path()).canonicalPath());
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(readBytes(chosenFile), bytes);
}

const QByteArray kHandWritten = "#include \"musik.hpp\"\r\n"
                                "// meine Mission\r\n"
                                "respawn = 3;\r\n"
                                "class Header { gameType = CTF; maxPlayers = 10; };\r\n"
                                "class CfgSounds\r\n{\r\n  sounds[] = {};\r\n};\r\n"
                                "class Weapons { class M4 { count = 2; }; };\r\n";

TEST_F(DescriptionFileTest, AnOpenedHandWrittenFileIsChangedOnlyWhereTheFormChanged) {
    writeFile(here("description.ext"), kHandWritten);
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    EXPECT_EQ(window.settings().kind, MissionKind::Multiplayer);
    EXPECT_EQ(window.settings().respawn, "3");
    EXPECT_EQ(window.settings().gameType, "CTF");
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("10"));
    EXPECT_EQ(combo(window, 14)->currentText(), QStringLiteral("2")); // M4
    ASSERT_EQ(desktop.messages.size(), 1u);
    const QString told = desktop.messages.front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("#include"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("CfgSounds"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("alles andere bleibt, wie es ist")))
        << told.toStdString();

    // Written unchanged: no question, the same bytes.
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(readBytes(here("description.ext")), kHandWritten);

    // Two values changed: only they change, where they stand.
    testing::typeInto(combo(window, 1), QStringLiteral("2"));
    testing::typeInto(combo(window, 14), QStringLiteral("5"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(questions.empty());
    QByteArray expected = kHandWritten;
    expected.replace("respawn = 3;", "respawn = 2;");
    expected.replace("count = 2;", "count = 5;");
    EXPECT_EQ(readBytes(here("description.ext")), expected);
}

TEST_F(DescriptionFileTest, AHandWrittenFileNotOpenedIsReplacedOnlyAfterAQuestion) {
    writeFile(here("description.ext"), kHandWritten);
    click(control<QPushButton>(window, "Command3"));
    // "Nein" (the default): the file stays as it was.
    click(control<QPushButton>(window, "Command4"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions.front().text.contains(QStringLiteral("6 Zeilen")))
        << questions.front().text.toStdString();
    EXPECT_EQ(readBytes(here("description.ext")), kHandWritten);
    // "Ja": it is replaced.
    answer = true;
    click(control<QPushButton>(window, "Command4"));
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(readBytes(here("description.ext")).startsWith("//description.ext"));
}

TEST_F(DescriptionFileTest, AChangeToAKeyThatCannotBeEditedIsNamedBeforeTheWrite) {
    const QByteArray file = "#ifdef LANG_DE\nrespawn = 3;\n#endif\nmaxScore = 9;\n";
    writeFile(here("description.ext"), file);
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.front().text.contains(QString::fromUtf8("#if")))
        << desktop.messages.front().text.toStdString();
    testing::typeInto(combo(window, 1), QStringLiteral("1"));
    testing::typeInto(combo(window, 7), QStringLiteral("12"));
    click(control<QPushButton>(window, "Command4"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions.front().text.contains(QString::fromUtf8("„respawn“")))
        << questions.front().text.toStdString();
    EXPECT_EQ(readBytes(here("description.ext")), file); // "Nein": nothing written
    answer = true;
    click(control<QPushButton>(window, "Command4"));
    EXPECT_EQ(readBytes(here("description.ext")),
              QByteArray("#ifdef LANG_DE\nrespawn = 3;\n#endif\nmaxScore = 12;\n"));
}

TEST_F(DescriptionFileTest, AFileWhoseEveryLineTheFormHoldsIsReplacedWithoutAQuestion) {
    writeFile(here("description.ext"), "ShowGPS = 1;\nminScore=3\n\nOnLoadMission = \"x\";\n");
    click(control<QPushButton>(window, "Command2"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(readBytes(here("description.ext")).startsWith("//description.ext"));
}

TEST_F(DescriptionFileTest, AtStartAnExistingFileIsOfferedAndLoadedOnlyOnYes) {
    window.offerExistingDescription();
    EXPECT_TRUE(questions.empty()); // nothing there

    writeFile(here("description.ext"), "ShowMap = 1;\r\nminScore = 7;\r\n");
    window.offerExistingDescription();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions.front().text.contains(QStringLiteral("description.ext")));
    EXPECT_EQ(window.settings().minScore, "2");
    EXPECT_EQ(window.settings().kind, MissionKind::Unset);

    answer = true;
    window.offerExistingDescription();
    EXPECT_EQ(window.settings().minScore, "7");
    EXPECT_TRUE(control<QCheckBox>(window, "Check6")->isChecked());
    EXPECT_EQ(window.settings().kind, MissionKind::Singleplayer);
}

TEST_F(DescriptionFileTest, AFileThatCannotBeReadLeavesTheFormAsItWas) {
    testing::typeInto(combo(window, 11), QStringLiteral("5"));
    for (const QString& file : {here("gibt-es-nicht.ext"), start.path()}) {
        SCOPED_TRACE(file.toStdString());
        desktop.messages.clear();
        chosenFile = file;
        control<QAction>(window, "openDescription")->trigger();
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
        EXPECT_EQ(window.settings().weaponCounts[0], "5");
        EXPECT_EQ(window.settings().kind, MissionKind::Unset);
    }
    // Cancelling the dialog does nothing at all.
    desktop.messages.clear();
    chosenFile.clear();
    control<QAction>(window, "openDescription")->trigger();
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
} // namespace vellmark

namespace vellmark {
namespace {

// The real question box: "Nein" is the default, so Enter answers no and so
// does Escape; only "Ja" answers yes.
TEST(YesNoQuestion, NeinIsTheDefaultForEnterAndEscape) {
    struct Case {
        const char* name;
        Qt::Key key; // Qt::Key_unknown: click "Ja"
        bool yes;
    };
    const Case cases[] = {{"Enter", Qt::Key_Return, false},
                          {"Escape", Qt::Key_Escape, false},
                          {"Ja", Qt::Key_unknown, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString defaultCaption;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            defaultCaption = box->defaultButton()->text();
            if (c.key == Qt::Key_unknown) {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QStringLiteral("&Ja")) {
                        button->click();
                    }
                }
            } else {
                QTest::keyClick(box, c.key);
            }
        });
        EXPECT_EQ(askUser::yesNo(nullptr, QStringLiteral("Frage"), QStringLiteral("Wirklich?")),
                  c.yes);
        EXPECT_EQ(defaultCaption, QStringLiteral("&Nein"));
    }
}

} // namespace
} // namespace vellmark
