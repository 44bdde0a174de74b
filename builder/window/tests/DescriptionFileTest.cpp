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

#include <optional>

namespace vellmark {
namespace {

using builder::MissionKind;
using testing::click;
using testing::combo;
using testing::control;
using testing::readBytes;

// One yes/no question as the stubbed handler received it, kept so a test can count the questions
// and read their text.
struct Question {
    QString title;
    QString text;
};

// Each test gets a fresh working folder, a recorded desktop and a main window; askUser's dialogs
// are replaced by handlers that record what is asked and answer from the fields below.
class DescriptionFileTest : public ::testing::Test {
  protected:
    // The handlers read `answer` and `chosenFile` at the moment they are called, so a test can
    // change them between two clicks and the next dialog picks up the new value.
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
    // The handlers capture `this`, so they are cleared before the fixture dies; a later test that
    // calls askUser therefore never reaches a destroyed fixture.
    ~DescriptionFileTest() override {
        askUser::setYesNoHandler({});
        askUser::setFileHandler({});
    }

    // The file is opened write-only, which truncates it, so whatever it held before is replaced. A
    // failing ASSERT here ends only this helper, not the test that called it.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString here(const char* name) const { return start.file(QString::fromLatin1(name)); }

    // Members are built in declaration order, so the temporary working folder exists before the
    // window is made and outlives it at teardown.
    testing::InTemporaryFolder start;
    platform::DesktopRecorder desktop;
    testing::CheckDialogRecorder checks; // the check after each write
    MainWindow window;
    // Every question asked so far, in order; an empty list means a write or an opening asked
    // nothing.
    std::vector<Question> questions;
    // False answers "Nein", the same answer the real box gives to Enter and Escape.
    bool answer = false;
    QStringList dialogFolders;
    // An empty path stands for a cancelled file dialog.
    QString chosenFile;
};

// A multiplayer file as the program writes it, made by the program itself.
QByteArray ownMultiplayerFile(const QString& folder) {
    // A separate window, so the fixture's form stays untouched; Command3 chooses multiplayer, and
    // Command4, the multiplayer write button, writes into whatever the working folder is at that
    // moment.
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
    // enter returns an empty string on success. The file is written in the mission folder, then
    // the working folder is set back, so the opening below has to change folders by itself.
    ASSERT_EQ(missionFolder::enter(mission.path()), QString());
    const QByteArray bytes = ownMultiplayerFile(mission.path());
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_EQ(missionFolder::enter(start.path()), QString());

    auto* open = control<QAction>(window, "openDescription");
    EXPECT_TRUE(control<QMenu>(window, "main")->actions().contains(open));
    EXPECT_EQ(open->text(), QString::fromUtf8("description.ext &öffnen..."));
    // Set before the trigger, because the stubbed file dialog returns this path.
    chosenFile = QDir(mission.path()).filePath(QStringLiteral("description.ext"));
    open->trigger();
    // The dialog opens in the working folder.
    EXPECT_EQ(dialogFolders, QStringList{QDir(start.path()).canonicalPath()});
    EXPECT_TRUE(desktop.messages.empty());

    // No type was chosen in this window; the kind, the counts, the checkbox and the text all come
    // from the file.
    EXPECT_EQ(window.settings().kind, MissionKind::Multiplayer);
    EXPECT_EQ(combo(window, 11)->currentText(), QStringLiteral("4"));
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(control<QCheckBox>(window, "Check3")->isChecked());
    EXPECT_EQ(control<QLineEdit>(window, "Text1")->text(), QString::fromUtf8("Jäger bei Nacht"));
    // isVisibleTo checks what the kind would show even though the window itself is not on screen.
    EXPECT_TRUE(control(window, "Command4")->isVisibleTo(&window));
    // The mission's folder is now the working folder; writing again asks
    // nothing and gives the same bytes.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(mission.path()).canonicalPath());
    click(control<QPushButton>(window, "Command4"));
    // Every line of the program's own file can be written by the form again, so nothing is asked
    // and the bytes come back identical.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(readBytes(chosenFile), bytes);
}

// Nine lines with CRLF endings. The include, the comment and the four lines of CfgSounds make up
// the 6 lines the form cannot write, which the question in a later test counts.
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
    // The file names no mission type, yet it opens as multiplayer.
    EXPECT_EQ(window.settings().kind, MissionKind::Multiplayer);
    EXPECT_EQ(window.settings().respawn, "3");
    EXPECT_EQ(window.settings().gameType, "CTF");
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("10"));
    // combo(14) is the drop-down of the M4 row, filled from the nested Weapons class.
    EXPECT_EQ(combo(window, 14)->currentText(), QStringLiteral("2")); // M4
    // All notes about the file arrive together in a single message.
    ASSERT_EQ(desktop.messages.size(), 1u);
    const QString told = desktop.messages.front().text;
    // The include is followed; the file it names is not there.
    EXPECT_TRUE(told.contains(QString::fromUtf8("„musik.hpp“ gibt es im Missionsordner nicht")))
        << told.toStdString();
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
    // Both values change in place, inside their own lines; the lines in between keep their exact
    // bytes.
    expected.replace("count = 2;", "count = 5;");
    EXPECT_EQ(readBytes(here("description.ext")), expected);
}

// The file was never opened here, so the form knows none of its lines and has to ask before it
// replaces them.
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
    // The replacement is the program's own file, which starts with its header comment.
    EXPECT_TRUE(readBytes(here("description.ext")).startsWith("//description.ext"));
}

TEST_F(DescriptionFileTest, AChangeToAKeyThatCannotBeEditedIsNamedBeforeTheWrite) {
    // Whether the game reads the branch depends on the game itself.
    const QByteArray file = "#ifdef __ARMA3__\nrespawn = 3;\n#endif\nmaxScore = 9;\n";
    writeFile(here("description.ext"), file);
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.front().text.contains(QString::fromUtf8("#if")))
        << desktop.messages.front().text.toStdString();
    // One change to the respawn drop-down, which cannot be written, and one to maxScore, combo(7),
    // which can; the question names only the first.
    testing::typeInto(combo(window, 1), QStringLiteral("1"));
    testing::typeInto(combo(window, 7), QStringLiteral("12"));
    click(control<QPushButton>(window, "Command4"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions.front().text.contains(QString::fromUtf8("„respawn“")))
        << questions.front().text.toStdString();
    // Refusing stops the whole write, the maxScore change included.
    EXPECT_EQ(readBytes(here("description.ext")), file); // "Nein": nothing written
    answer = true;
    click(control<QPushButton>(window, "Command4"));
    // Once "Ja" is answered, maxScore is changed and the line inside the branch keeps its 3.
    EXPECT_EQ(readBytes(here("description.ext")),
              QByteArray("#ifdef __ARMA3__\nrespawn = 3;\n#endif\nmaxScore = 12;\n"));
}

TEST_F(DescriptionFileTest, AFileWhoseEveryLineTheFormHoldsIsReplacedWithoutAQuestion) {
    // Each of the four lines, the empty one and the one without a semicolon included, is something
    // the form holds. Command2 chooses singleplayer and Command5 writes it.
    writeFile(here("description.ext"), "ShowGPS = 1;\nminScore=3\n\nOnLoadMission = \"x\";\n");
    click(control<QPushButton>(window, "Command2"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(readBytes(here("description.ext")).startsWith("//description.ext"));
}

TEST_F(DescriptionFileTest, AtStartAnExistingFileIsOfferedAndLoadedOnlyOnYes) {
    // With no file there, nothing is offered.
    window.offerExistingDescription();
    EXPECT_TRUE(questions.empty()); // nothing there

    writeFile(here("description.ext"), "ShowMap = 1;\r\nminScore = 7;\r\n");
    window.offerExistingDescription();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions.front().text.contains(QStringLiteral("description.ext")));
    // Declined: the form keeps its own preset of 2 and no type is chosen.
    EXPECT_EQ(window.settings().minScore, "2");
    EXPECT_EQ(window.settings().kind, MissionKind::Unset);

    answer = true;
    // Accepted: the values are loaded, ShowMap ticks Check6, and a file with neither respawn nor a
    // Header opens as singleplayer.
    window.offerExistingDescription();
    EXPECT_EQ(window.settings().minScore, "7");
    EXPECT_TRUE(control<QCheckBox>(window, "Check6")->isChecked());
    EXPECT_EQ(window.settings().kind, MissionKind::Singleplayer);
}

TEST_F(DescriptionFileTest, AFileThatCannotBeReadLeavesTheFormAsItWas) {
    testing::typeInto(combo(window, 11), QStringLiteral("5"));
    // Two failures: a path that does not exist and a folder. Each must leave the typed count of 5
    // and the unset kind exactly as they were.
    for (const QString& file : {here("gibt-es-nicht.ext"), start.path()}) {
        SCOPED_TRACE(file.toStdString());
        desktop.messages.clear();
        chosenFile = file;
        control<QAction>(window, "openDescription")->trigger();
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
        // weaponCounts[0] is the value behind combo(11), the first weapon row, typed above.
        EXPECT_EQ(window.settings().weaponCounts[0], "5");
        EXPECT_EQ(window.settings().kind, MissionKind::Unset);
    }
    // Cancelling the dialog does nothing at all.
    desktop.messages.clear();
    // An empty path is what the stub returns for a cancelled dialog.
    chosenFile.clear();
    control<QAction>(window, "openDescription")->trigger();
    EXPECT_TRUE(desktop.messages.empty());
}

// A UTF-8 mission is edited in UTF-8: a text outside Windows-1252 standing
// in the file, or typed, blocks nothing.
TEST_F(DescriptionFileTest, AUtf8MissionIsEditedInUtf8) {
    // The quoted text contains characters outside Windows-1252, so the file can only be kept as
    // UTF-8.
    const QByteArray file = "onLoadMission = \"Миссия ä\";\r\nrespawn = 3;\r\nrespawnDelay = 10;\r\n";
    writeFile(here("description.ext"), file);
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    EXPECT_TRUE(desktop.messages.empty());
    // combo(3) is the respawnDelay drop-down.
    testing::typeInto(combo(window, 3), QStringLiteral("17"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(desktop.messages.empty()) << desktop.messages.front().text.toStdString();
    QByteArray expected = file;
    expected.replace("respawnDelay = 10;", "respawnDelay = 17;");
    EXPECT_EQ(readBytes(here("description.ext")), expected);
    // A typed text outside Windows-1252 also writes without a message; only the text inside the
    // quotes changes.
    testing::typeInto(control<QLineEdit>(window, "Text1"), QString::fromUtf8("Ω Миссия"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(desktop.messages.empty()) << desktop.messages.front().text.toStdString();
    expected.replace("Миссия ä", "Ω Миссия");
    EXPECT_EQ(readBytes(here("description.ext")), expected);
}

// A count from a macro is named at opening and blocks only its own change.
TEST_F(DescriptionFileTest, ACountFromAMacroBlocksNothingElse) {
    // A macro with an argument: the game computes the count, Vellmark does not.
    const QByteArray file = "#define N(x) x\nrespawn = 3;\nrespawnDelay = 10;\n"
                            "class Weapons\n{\n\tclass M16A2 { count = N(5); };\n};\n";
    writeFile(here("description.ext"), file);
    chosenFile = here("description.ext");
    // The count N(5) is not read as 5, and the one message names the row it belongs to.
    control<QAction>(window, "openDescription")->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.front().text.contains(QString::fromUtf8("die Anzahl bei „M16A2“")))
        << desktop.messages.front().text.toStdString();
    desktop.messages.clear();
    // Changing a different key writes with no message and no question, and the macro line keeps
    // its bytes.
    testing::typeInto(combo(window, 3), QStringLiteral("17"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(desktop.messages.empty()) << desktop.messages.front().text.toStdString();
    EXPECT_TRUE(questions.empty());
    QByteArray expected = file;
    expected.replace("respawnDelay = 10;", "respawnDelay = 17;");
    EXPECT_EQ(readBytes(here("description.ext")), expected);
}

// The file is written only while it holds exactly the bytes it was opened
// from; any other program's change (a key elsewhere, the same key, the file
// removed or grown past 1 MiB) is refused with "Fehler", nothing written,
// nothing asked.
TEST_F(DescriptionFileTest, AnOutsideChangeAfterOpeningIsRefused) {
    const QByteArray opened = "respawn = 3;\r\nrespawnDelay = 10;\r\n";
    // Each case says what another program does to the file between opening and writing, and
    // whether the write may still go through.
    const struct {
        const char* what;
        std::optional<QByteArray> outside; // none: removed
        bool written;
    } cases[] = {
        {"unchanged", opened, true},
        {"changed elsewhere", "respawn = 3;\r\nrespawnDelay = 10;\r\nmaxScore = 4;\r\n", false},
        {"the same key changed", "respawn = 3;\r\nrespawnDelay = 30;\r\n", false},
        {"removed", std::nullopt, false},
        {"grown past 1 MiB", opened + QByteArray(1024 * 1024, ' '), false},
    };
    // Every round writes the same starting bytes and opens them again, so each case is compared
    // with a fresh opening.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.messages.clear();
        questions.clear();
        writeFile(here("description.ext"), opened);
        chosenFile = here("description.ext");
        control<QAction>(window, "openDescription")->trigger();
        ASSERT_TRUE(desktop.messages.empty());
        if (c.outside) {
            writeFile(here("description.ext"), *c.outside);
        } else {
            QFile::remove(here("description.ext"));
        }
        testing::typeInto(combo(window, 3), QStringLiteral("17"));
        click(control<QPushButton>(window, "Command4"));
        EXPECT_TRUE(questions.empty());
        if (c.written) {
            EXPECT_TRUE(desktop.messages.empty());
            EXPECT_EQ(readBytes(here("description.ext")),
                      QByteArray("respawn = 3;\r\nrespawnDelay = 17;\r\n"));
            continue;
        }
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
        EXPECT_TRUE(desktop.messages.front().text.contains(QStringLiteral("inzwischen")))
            << desktop.messages.front().text.toStdString();
        // When refused, the file is left exactly as the other program left it, or stays gone after
        // a removal.
        EXPECT_EQ(QFileInfo::exists(here("description.ext")), c.outside.has_value());
        if (c.outside) {
            EXPECT_EQ(readBytes(here("description.ext")), *c.outside);
        }
        // Hidden files are counted too: a refused write leaves no extra file behind, only the one
        // the other program made.
        EXPECT_EQ(QDir(start.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  c.outside ? 1 : 0);
    }
}

// "Description.ext", as some missions spell it, is written under its own
// name; no second file appears.
TEST_F(DescriptionFileTest, TheFileKeepsItsNameInAnyLetterCase) {
    const QByteArray file = "respawn = 3;\nrespawnDelay = 10;\n";
    // Written with a capital D; descriptionFilePath finds the name in the spelling it has on disk.
    writeFile(here("Description.ext"), file);
    EXPECT_EQ(QFileInfo(missionFolder::descriptionFilePath()).fileName(),
              QStringLiteral("Description.ext"));
    chosenFile = here("Description.ext");
    control<QAction>(window, "openDescription")->trigger();
    testing::typeInto(combo(window, 3), QStringLiteral("17"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_TRUE(desktop.messages.empty()) << desktop.messages.front().text.toStdString();
    EXPECT_EQ(readBytes(here("Description.ext")),
              QByteArray("respawn = 3;\nrespawnDelay = 17;\n"));
    // After the write the folder still holds just one file, under its original spelling.
    EXPECT_EQ(QDir(start.path()).entryList(QDir::Files), QStringList{"Description.ext"});
}

// Every note reaches the user, the keys a write leaves alone first; a count
// is named by its weapon.
TEST_F(DescriptionFileTest, EveryNoteAtOpeningIsShownTheUneditableKeysFirst) {
    QByteArray file = "respawn = 3;\n";
    for (int i = 1; i <= 30; ++i) {
        file += "unbekannt" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
    }
    file += "class Weapons { class M16A2 { count = 2 + 2; }; };\nmaxScore = 5{e;\n";
    writeFile(here("description.ext"), file);
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    const QString told = desktop.messages.front().text;
    // None of the 30 unknown keys is left out of the message.
    EXPECT_FALSE(told.contains(QString::fromUtf8("weitere."))) << told.toStdString();
    const qsizetype count = told.indexOf(QString::fromUtf8("Zeile 32: die Anzahl bei „M16A2“"));
    const qsizetype score = told.indexOf(QString::fromUtf8("Zeile 33: „maxScore“"));
    const qsizetype first = told.indexOf(QStringLiteral("unbekannt1 "));
    const qsizetype last = told.indexOf(QStringLiteral("unbekannt30 "));
    EXPECT_TRUE(count >= 0 && score >= 0 && first >= 0 && last >= 0) << told.toStdString();
    // The notes on keys the form cannot edit come before the list of unknown keys.
    EXPECT_LT(count, first);
    EXPECT_LT(score, first);
}

// While a file is open, the mission type buttons leave its player counts
// alone; a singleplayer file made multiplayer gets no class Header unless
// the user sets the counts; a multiplayer file made singleplayer loses its
// respawn and header, so it opens again as singleplayer.
TEST_F(DescriptionFileTest, TheTypeButtonsChangeOnlyWhatTheUserDid) {
    // A multiplayer file whose Header sets all three of gameType, minPlayers and maxPlayers.
    const QByteArray multi = "respawn = 3;\r\nclass Header\r\n{\r\n\tgameType = Coop;\r\n"
                             "\tminPlayers = 4;\r\n\tmaxPlayers = 40;\r\n};\r\nmaxScore = 9;\r\n";
    writeFile(here("description.ext"), multi);
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    // With the file open, choosing multiplayer keeps the file's counts of 4 and 40 instead of
    // showing the presets.
    click(control<QPushButton>(window, "Command3"));
    EXPECT_EQ(combo(window, 8)->currentText(), QStringLiteral("4"));
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("40"));
    testing::typeInto(combo(window, 7), QStringLiteral("12"));
    click(control<QPushButton>(window, "Command4"));
    QByteArray expected = multi;
    expected.replace("maxScore = 9;", "maxScore = 12;");
    // Only maxScore changes; the Header is written back as it stood.
    EXPECT_EQ(readBytes(here("description.ext")), expected);

    // Made singleplayer: respawn and header go, and it opens so again.
    click(control<QPushButton>(window, "Command2"));
    click(control<QPushButton>(window, "Command5"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(readBytes(here("description.ext")), QByteArray("maxScore = 12;\r\n"));
    control<QAction>(window, "openDescription")->trigger();
    EXPECT_EQ(window.settings().kind, MissionKind::Singleplayer);

    // Made multiplayer again: the presets show, but go in only when set.
    click(control<QPushButton>(window, "Command3"));
    // The preset appears in the box, but the file, which has no Header, gets none from it.
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("9"));
    testing::typeInto(combo(window, 7), QStringLiteral("13"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_EQ(readBytes(here("description.ext")), QByteArray("maxScore = 13;\r\n"));
    testing::typeInto(combo(window, 9), QStringLiteral("20"));
    // With a file open, pressing the type button again does not reset a typed count to its preset.
    click(control<QPushButton>(window, "Command3")); // pressed again: the typed count stays
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("20"));
    click(control<QPushButton>(window, "Command4"));
    // A count the user did set makes a new Header, appended after the last line with the file's
    // CRLF endings and holding only that key.
    EXPECT_EQ(readBytes(here("description.ext")),
              QByteArray("maxScore = 13;\r\nclass Header\r\n{\r\n\tmaxPlayers = 20;\r\n};\r\n"));
}

// A file whose lines end in a lone CR opens with its values.
TEST_F(DescriptionFileTest, ACrOnlyFileOpensWithItsValues) {
    // Each line ends in a lone CR, with no LF anywhere in the file.
    writeFile(here("description.ext"),
              "// Mission\rrespawn = 3;\rclass Header { maxPlayers = 12; };\rmaxScore = 9;\r");
    chosenFile = here("description.ext");
    control<QAction>(window, "openDescription")->trigger();
    EXPECT_EQ(window.settings().kind, MissionKind::Multiplayer);
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("12"));
    EXPECT_EQ(combo(window, 7)->currentText(), QStringLiteral("9"));
    testing::typeInto(combo(window, 7), QStringLiteral("10"));
    click(control<QPushButton>(window, "Command4"));
    // The changed value is written in place, and every line keeps its lone CR ending.
    EXPECT_EQ(readBytes(here("description.ext")),
              QByteArray("// Mission\rrespawn = 3;\rclass Header { maxPlayers = 12; };\rmaxScore = 10;\r"));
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
        // Qt::Key_unknown does not stand for a key here; it tells the timer callback to click "Ja"
        // instead.
        Qt::Key key; // Qt::Key_unknown: click "Ja"
        bool yes;
    };
    const Case cases[] = {{"Enter", Qt::Key_Return, false},
                          {"Escape", Qt::Key_Escape, false},
                          {"Ja", Qt::Key_unknown, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString defaultCaption;
        // askUser::yesNo blocks in the box's own event loop, so the zero-delay timer only fires
        // once the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The default button is read before any key or click closes the box.
            defaultCaption = box->defaultButton()->text();
            if (c.key == Qt::Key_unknown) {
                for (QAbstractButton* button : box->buttons()) {
                    // The captions carry an ampersand for the keyboard shortcut, so the comparison
                    // has to include it.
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
        // Whichever way the box was answered, its default button was "&Nein".
        EXPECT_EQ(defaultCaption, QStringLiteral("&Nein"));
    }
}

} // namespace
} // namespace vellmark
