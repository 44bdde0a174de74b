// SPDX-License-Identifier: GPL-3.0-or-later
// The mission check in the window: the menu entry, the dialog that lists the
// findings (keyboard, screen reader, copying, room on a small screen), the
// check after a write, and missions whose settings stand in included files.
#include "builder/window/AskUser.h"
#include "builder/window/MissionCheckDialog.h"
#include "builder/window/MissionFolder.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace vellmark {
namespace {

using testing::click;
using testing::combo;
using testing::control;
using testing::readBytes;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Creates the parent folders first so nested paths such as rsc/header.HPP can be written. The
// bytes go out raw, so CRLF line ends and a byte order mark stay exactly as given. A failing
// ASSERT_TRUE here returns only from writeFile, not from the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Collects column 0 of the top-level rows in list order; child rows, if any, are not read.
QStringList rowsOf(const QTreeWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        rows.append(list.topLevelItem(i)->text(0));
    }
    return rows;
}

// ---- How a finding reads ----------------------------------------------------

struct FindingCase {
    const char* name;
    builder::MissionFinding finding;
    const char* shown;
};

class FindingTextTest : public ::testing::TestWithParam<FindingCase> {};

// Expected shape: "file, Zeile N: sentence", or "file: sentence" with no line part when the line
// is 0.
TEST_P(FindingTextTest, ReadsAsFileLineAndSentence) {
    EXPECT_EQ(missionCheck::findingText(GetParam().finding), utf8(GetParam().shown));
}

// The generator returns each case's name as its test name, so names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Findings, FindingTextTest,
    ::testing::Values(
        FindingCase{"InTheDescriptionFile",
                    {"description.ext", 12, "„respawnDelay“ ist in „Header“ zweimal gesetzt."},
                    "description.ext, Zeile 12: „respawnDelay“ ist in „Header“ zweimal gesetzt."},
        FindingCase{"InAnIncludedFile",
                    {"Rsc/Header.hpp", 3, "Nach „maxPlayers = 10“ fehlt ein „;“."},
                    "Rsc/Header.hpp, Zeile 3: Nach „maxPlayers = 10“ fehlt ein „;“."},
        FindingCase{"AboutTheWholeFile",
                    {"config/params.hpp", 0, "Die Datei endet in einem offenen Kommentar."},
                    "config/params.hpp: Die Datei endet in einem offenen Kommentar."}),
    [](const ::testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

// The third argument marks a check that follows a write; then the text opens with the written
// notice instead of the count sentence.
TEST(MissionCheckSummaryTest, SaysHowManyFindingsOrThatThereAreNone) {
    const QString file = QStringLiteral("/missionen/Jagd.Altis/description.ext");
    const QString none = missionCheck::summary(file, 0, false);
    EXPECT_TRUE(none.startsWith(utf8("Keine Befunde: "))) << none.toStdString();
    // The path appears with native separators, so on Windows its slashes read as backslashes.
    EXPECT_TRUE(none.contains(QDir::toNativeSeparators(file))) << none.toStdString();
    // Singular and plural: 1 gives "1 Befund", 3 gives "3 Befunde".
    EXPECT_TRUE(missionCheck::summary(file, 1, false).contains(utf8("ergab 1 Befund:")));
    EXPECT_TRUE(missionCheck::summary(file, 3, false).contains(utf8("ergab 3 Befunde:")));
    EXPECT_TRUE(
        missionCheck::summary(file, 2, true).startsWith(utf8("Die Änderungen sind geschrieben.")));
}

// ---- The dialog -------------------------------------------------------------

const QStringList kFindings = {
    utf8("description.ext, Zeile 4: „class Header“ ist zweimal definiert (zuerst in Zeile 2)."),
    utf8("description.ext, Zeile 9: Die Datei „Rsc/Musik.hpp“ fehlt; #include findet sie nicht."),
    utf8("Rsc/Header.hpp, Zeile 3: Nach „maxPlayers = 10“ fehlt ein „;“."),
};

class MissionCheckDialogTest : public ::testing::Test {
  protected:
    // Clearing the shared system clipboard keeps text left by an earlier test from satisfying a
    // clipboard check.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
};

// kFindings serves as both input and expected output, so the dialog must show each row verbatim
// and in the given order.
TEST_F(MissionCheckDialogTest, ListsEveryFindingAsARowTheScreenReaderReadsWhole) {
    MissionCheckDialog dialog(nullptr, missionCheck::summary(QStringLiteral("d.ext"), 3, false),
                              kFindings);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("missionCheckDialog"));
    EXPECT_EQ(dialog.windowTitle(), utf8("Mission prüfen"));
    QTreeWidget* list = dialog.findings();
    EXPECT_EQ(rowsOf(*list), kFindings);

    dialog.show();
    // Focus is only reported for an active window, so the test waits for activation before
    // checking where the keyboard starts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The keyboard starts on the list, on the first finding.
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));

    // The tree's accessible table is walked as a screen reader would see it.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), utf8("Befunde"));
    QStringList heard;
    // The table's children include header cells and may include cells with no text; only the named
    // cells are kept, and each must carry the whole finding as its name.
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* child = table->child(i);
        if (child && child->role() != QAccessible::ColumnHeader &&
            child->role() != QAccessible::RowHeader && !child->text(QAccessible::Name).isEmpty()) {
            heard.append(child->text(QAccessible::Name));
        }
    }
    EXPECT_EQ(heard, kFindings);
    // The summary is the dialog's description, and names the list.
    EXPECT_TRUE(dialog.accessibleDescription().contains(utf8("3 Befunde")));
    // The label's buddy is the list, so the summary text belongs to the list for assistive tools
    // and access keys.
    EXPECT_EQ(control<QLabel>(dialog, "summary")->buddy(), list);
}

TEST_F(MissionCheckDialogTest, CopiesTheSelectedFindingsOrAllOfThemAndClosesOnEscape) {
    MissionCheckDialog dialog(nullptr, QStringLiteral("Befunde:"), kFindings);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.findings();

    // Down, then Shift+Down: the second and third finding.
    QTest::keyClick(list, Qt::Key_Down);
    // Focus starts on row 0, Down moves to row 1 and Shift+Down extends the selection to row 2, so
    // rows 1 and 2 are selected.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    // Ctrl+C joins the selected rows with a single newline and adds no trailing one.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), kFindings[1] + u'\n' + kFindings[2]);

    // "Kopieren" does the same with the mouse.
    QGuiApplication::clipboard()->clear();
    // The button copies the same selection, so after the clipboard is cleared it must produce the
    // same two rows.
    click(control<QPushButton>(dialog, "copy"));
    EXPECT_EQ(clipboard(), kFindings[1] + u'\n' + kFindings[2]);

    // "Alle kopieren": every finding, in the order of the list.
    auto* all = control<QPushButton>(dialog, "copyAll");
    // The & marks A as the button's access key.
    EXPECT_EQ(all->text(), utf8("&Alle kopieren"));
    click(all);
    // Copying all ignores the selection and joins every row in list order.
    EXPECT_EQ(clipboard(), kFindings.join(u'\n'));

    // Nothing selected: "Kopieren" cannot be pressed.
    list->clearSelection();
    // With an empty selection the copy button is disabled rather than copying nothing.
    EXPECT_FALSE(control<QPushButton>(dialog, "copy")->isEnabled());

    list->setFocus();
    // Escape rejects the dialog, so it ends hidden with result Rejected and not Accepted.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// With an empty list the list and the copy-all button are hidden, and the focus goes to the close
// button so that Return alone closes the dialog.
TEST_F(MissionCheckDialogTest, WithoutFindingsItSaysSoAndEnterCloses) {
    const QString none = missionCheck::summary(QStringLiteral("description.ext"), 0, false);
    MissionCheckDialog dialog(nullptr, none, {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(control<QLabel>(dialog, "summary")->text(), none);
    EXPECT_FALSE(dialog.findings()->isVisible());
    EXPECT_FALSE(control<QPushButton>(dialog, "copyAll")->isVisible());
    auto* close = control<QPushButton>(dialog, "close");
    EXPECT_EQ(close->text(), utf8("&Schließen"));
    EXPECT_EQ(QApplication::focusWidget(), close);
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
}

// Sixty rows of about 300 characters each are far more than fit, which tests both the size limit
// and word wrapping.
TEST_F(MissionCheckDialogTest, ManyLongFindingsFitASmallScreenAndWrapInsteadOfBeingCut) {
    QStringList findings;
    const QString longText =
        utf8("„respawnDelay“ steht hier als Makro „WF_RESPAWNDELAY“, das erst weiter unten in "
             "„Common/Version.sqf“ definiert wird; das Spiel kennt es an dieser Stelle noch "
             "nicht und liest den Namen selbst als Wert, so dass die Zeit bis zum Respawn "
             "nicht die ist, die der Missionsbauer meinte.");
    for (int i = 1; i <= 60; ++i) {
        findings.append(QStringLiteral("config/missionDescription.hpp, Zeile %1: ").arg(i) +
                        longText);
    }
    MissionCheckDialog dialog(nullptr, QStringLiteral("Befunde:"), findings);
    dialog.show();
    // Exposure is enough here because only geometry is checked; activation is not needed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The frame, title bar included, must fit within 1024 by 768.
    EXPECT_LE(dialog.frameGeometry().width(), 1024);
    EXPECT_LE(dialog.frameGeometry().height(), 768);

    QTreeWidget* list = dialog.findings();
    // A row is as wide as the list shows and grows in height for its text
    // (the list lays out its rows when the events of showing are handled).
    QTRY_VERIFY(list->visualItemRect(list->topLevelItem(0)).height() >
                2 * list->fontMetrics().height());
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    // The row ends within the viewport, so no text runs off to the right.
    EXPECT_LE(first.right(), list->viewport()->width());
    EXPECT_GT(first.height(), 2 * list->fontMetrics().height());
    // The row is at least as tall as the text word-wrapped at the row width minus 10 pixels; 10000
    // only leaves the height unbounded.
    EXPECT_GE(first.height(), list->fontMetrics()
                                  .boundingRect(QRect(0, 0, first.width() - 10, 10000),
                                                Qt::TextWordWrap, findings.front())
                                  .height());
    // The rest is reached by scrolling.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
}

// ---- In the main window -------------------------------------------------------

class MissionCheckWindowTest : public ::testing::Test {
  protected:
    // Builds a path inside the temporary folder.
    QString here(const char* name) const { return folder.file(utf8(name)); }
    QAction* checkAction() { return control<QAction>(window, "checkMission"); }

    // Members are built in declaration order, so the folder and both recorders exist before the
    // window and are destroyed after it.
    testing::InTemporaryFolder folder;
    platform::DesktopRecorder desktop;
    testing::CheckDialogRecorder checks;
    MainWindow window;
};

TEST_F(MissionCheckWindowTest, TheMenuEntryChecksTheMissionOfTheWorkingFolder) {
    QAction* check = checkAction();
    EXPECT_TRUE(control<QMenu>(window, "main")->actions().contains(check));
    EXPECT_EQ(check->text(), utf8("Mission &prüfen..."));
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::Key_F7));

    // No description.ext: said in a box, no list.
    check->trigger();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages.front().title, utf8("Mission prüfen"));
    EXPECT_TRUE(desktop.messages.front().text.contains(utf8("keine description.ext")))
        << desktop.messages.front().text.toStdString();
    EXPECT_TRUE(checks.shown.empty());

    // A sound mission, its file named as Windows left it: "Keine Befunde".
    writeFile(here("Description.ext"),
              "// Jagd\r\nclass Header\r\n{\r\n\tgameType = Coop;\r\n};\r\n");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // F7 only reaches the action in an active window, hence the show and the wait.
    QTest::keyClick(&window, Qt::Key_F7);
    ASSERT_EQ(checks.shown.size(), 1u);
    EXPECT_TRUE(checks.shown.front().summary.startsWith(utf8("Keine Befunde: ")))
        << checks.shown.front().summary.toStdString();
    EXPECT_TRUE(checks.shown.front().summary.contains(QStringLiteral("Description.ext")));
    EXPECT_TRUE(checks.shown.front().findings.isEmpty());
    // Still one message: the successful check added no box of its own.
    EXPECT_EQ(desktop.messages.size(), 1u);
}

TEST_F(MissionCheckWindowTest,
       ADescriptionFileNamedInCapitalsIsOfferedAtStartAndEditedUnderItsName) {
    const QByteArray bytes = "respawn = 3;\r\nrespawnDelay = 10;\r\n";
    writeFile(here("Description.ext"), bytes);
    QStringList asked;
    // The handler records the question and answers yes, so the file is loaded without a real box.
    // It is reset before any assertion, so a failing check cannot leave it installed for later
    // tests.
    askUser::setYesNoHandler([&](QWidget*, const QString&, const QString& text) {
        asked.append(text);
        return true;
    });
    window.offerExistingDescription();
    askUser::setYesNoHandler({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("Description.ext")))
        << asked.front().toStdString();
    // Combo 3 shows the respawnDelay value read from the capitalized file.
    EXPECT_EQ(combo(window, 3)->currentText(), QStringLiteral("10"));

    testing::typeInto(combo(window, 3), QStringLiteral("25"));
    // Command4 writes the file. Only the edited number changes; the CRLF ends and the other line
    // keep their bytes.
    click(control<QPushButton>(window, "Command4"));
    QByteArray expected = bytes;
    expected.replace("respawnDelay = 10;", "respawnDelay = 25;");
    EXPECT_EQ(readBytes(here("Description.ext")), expected);
    // The folder still holds just the capitalized file, so the write did not create a second,
    // lowercase one.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Description.ext")});
    // No dialog on writing a mission without findings.
    EXPECT_TRUE(checks.shown.empty());
}

TEST_F(MissionCheckWindowTest, AWriteOfASoundMissionShowsNothingFurther) {
    // In a fresh folder, Command3 followed by Command4 writes a lowercase description.ext with no
    // dialog and no message.
    click(control<QPushButton>(window, "Command3"));
    click(control<QPushButton>(window, "Command4"));
    EXPECT_FALSE(readBytes(here("description.ext")).isEmpty());
    EXPECT_TRUE(checks.shown.empty());
    EXPECT_TRUE(desktop.messages.empty());
}

// A mission laid out as published missions are: the settings in included
// files, in folders and letter cases of their own.
const QByteArray kDescription = "// Operation Nachtwache\r\n"
                                "#include \"Rsc\\Header.hpp\"\r\n"
                                "#include \"config\\settings.hpp\"\r\n"
                                "class Params\r\n{\r\n#include \"config\\params.hpp\"\r\n};\r\n";
// Tab-indented with CRLF ends; its maxPlayers value of 24 is what combo 9 must show.
const QByteArray kHeader = "class Header\r\n{\r\n\tgameType = Coop;\r\n\tminPlayers = 1;\r\n"
                           "\tmaxPlayers = 24;\r\n};\r\n";
// Starts with the UTF-8 byte order mark and uses bare LF ends, unlike the CRLF files, so an edit
// must keep both.
const QByteArray kSettings = "\xEF\xBB\xBFrespawn = 3;\nrespawnDelay = 15;\nshowGPS = 1;\n";
// Included inside class Params, so the file holds class bodies and has no header of its own.
const QByteArray kParams = "class Tageszeit { title = \"Tageszeit\"; values[] = {6,12}; "
                           "texts[] = {\"Morgen\",\"Mittag\"}; default = 6; };\r\n";

// The names on disk differ in letter case from the #include lines (Rsc vs rsc, Header.hpp vs
// header.HPP, settings vs Settings), and the includes use backslashes. Reading must therefore
// resolve both.
void writeMission(const QString& folder) {
    writeFile(QDir(folder).filePath(QStringLiteral("Description.ext")), kDescription);
    writeFile(QDir(folder).filePath(QStringLiteral("rsc/header.HPP")), kHeader);
    writeFile(QDir(folder).filePath(QStringLiteral("config/Settings.hpp")), kSettings);
    writeFile(QDir(folder).filePath(QStringLiteral("config/params.hpp")), kParams);
}

// Waits for the mission core that follows includes; on the core that reads
// description.ext alone the form shows start values.
TEST_F(MissionCheckWindowTest,
       AMissionWithIncludedSettingsShowsAndEditsThemWhereTheyStand) {
    writeMission(folder.path());
    // The file handler returns the path in place of an open dialog and is reset right after.
    askUser::setFileHandler([&](QWidget*, const QString&) { return here("Description.ext"); });
    control<QAction>(window, "openDescription")->trigger();
    askUser::setFileHandler({});

    // Every value comes through the includes: 24 from the header file, respawn 3 and delay 15 from
    // the settings file.
    EXPECT_EQ(window.settings().kind, builder::MissionKind::Multiplayer);
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("24"));
    EXPECT_EQ(combo(window, 1)->currentText(), QStringLiteral("3"));
    EXPECT_EQ(combo(window, 3)->currentText(), QStringLiteral("15"));
    EXPECT_TRUE(control<QCheckBox>(window, "Check3")->isChecked());

    // Written unchanged: every file keeps every byte, nothing to report.
    desktop.messages.clear();
    // A write without edits must leave every byte of every file as it was.
    click(control<QPushButton>(window, "Command4"));
    EXPECT_EQ(readBytes(here("Description.ext")), kDescription);
    EXPECT_EQ(readBytes(here("rsc/header.HPP")), kHeader);
    EXPECT_EQ(readBytes(here("config/Settings.hpp")), kSettings);
    EXPECT_TRUE(checks.shown.empty());

    // The player count goes into the header file, the respawn delay into the
    // settings file with its byte order mark and line ends; twice in a row,
    // so the second edit works on the bytes of the first.
    testing::typeInto(combo(window, 9), QStringLiteral("32"));
    // Both edits go into one write, touching two different included files.
    testing::typeInto(combo(window, 3), QStringLiteral("20"));
    click(control<QPushButton>(window, "Command4"));
    // The second write must find the value in the bytes produced by the first.
    testing::typeInto(combo(window, 3), QStringLiteral("30"));
    click(control<QPushButton>(window, "Command4"));
    QByteArray header = kHeader;
    header.replace("maxPlayers = 24;", "maxPlayers = 32;");
    QByteArray settings = kSettings;
    settings.replace("respawnDelay = 15;", "respawnDelay = 30;");
    // description.ext and the params file hold no edited values and stay untouched.
    EXPECT_EQ(readBytes(here("Description.ext")), kDescription);
    EXPECT_EQ(readBytes(here("rsc/header.HPP")), header);
    EXPECT_EQ(readBytes(here("config/Settings.hpp")), settings);
    EXPECT_EQ(readBytes(here("config/params.hpp")), kParams);
    EXPECT_TRUE(checks.shown.empty());
}

// Waits for the mission core's check.
TEST_F(MissionCheckWindowTest, AfterAWriteTheFindingsOfTheMissionAreShown) {
    writeFile(here("description.ext"), "#include \"fehlt.hpp\"\r\nrespawn = 3;\r\n");
    askUser::setFileHandler([&](QWidget*, const QString&) { return here("description.ext"); });
    control<QAction>(window, "openDescription")->trigger();
    askUser::setFileHandler({});
    testing::typeInto(combo(window, 1), QStringLiteral("2"));
    click(control<QPushButton>(window, "Command4"));
    // The write goes through despite the finding; only the respawn value changes.
    EXPECT_EQ(readBytes(here("description.ext")),
              QByteArray("#include \"fehlt.hpp\"\r\nrespawn = 2;\r\n"));
    // Exactly one dialog follows the write, and its summary opens with the written notice.
    ASSERT_EQ(checks.shown.size(), 1u);
    EXPECT_TRUE(checks.shown.front().summary.startsWith(utf8("Die Änderungen sind geschrieben.")));
    ASSERT_FALSE(checks.shown.front().findings.isEmpty());
    EXPECT_TRUE(checks.shown.front().findings.front().startsWith(
        QStringLiteral("description.ext, Zeile 1: ")))
        << checks.shown.front().findings.front().toStdString();
    EXPECT_TRUE(checks.shown.front().findings.front().contains(QStringLiteral("fehlt.hpp")));

    // The same findings from the menu.
    checkAction()->trigger();
    ASSERT_EQ(checks.shown.size(), 2u);
    EXPECT_EQ(checks.shown.back().findings, checks.shown.front().findings);
}

// ---- The open dialog finds the file in any letter case -------------------------

// The patterns of a name filter "Name (p1 p2)".
QStringList patternsOf(const QString& filter) {
    // Captures the text inside the final parentheses at the end of the filter, then splits it on
    // spaces. For example, "A (*.x *.y)" gives {"*.x", "*.y"}; a filter without parentheses gives
    // an empty list.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filter);
    return match.hasMatch() ? match.captured(1).split(u' ', Qt::SkipEmptyParts) : QStringList{};
}

// As GTK and the desktop portals compare: letter for letter.
bool matchedCaseSensitively(const QStringList& patterns, const QString& name) {
    // wildcardToRegularExpression anchors the whole name, and QRegularExpression is case-sensitive
    // by default. So "*.ext" alone does not match "DESCRIPTION.EXT", and it does not match
    // "description.ext.bak".
    for (const QString& pattern : patterns) {
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                .match(name)
                .hasMatch()) {
            return true;
        }
    }
    return false;
}

TEST(OpenDialogFilterTest, OffersDescriptionFilesInAnyLetterCaseEvenWhereMatchingIsCaseSensitive) {
    const QStringList filters = askUser::descriptionNameFilters();
    // The first filter is for description files, the second for all files.
    ASSERT_EQ(filters.size(), 2);
    const QStringList patterns = patternsOf(filters[0]);
    ASSERT_FALSE(patterns.isEmpty()) << filters[0].toStdString();
    // Windows' own dialogs know only "*" and "?": a plain pattern is there too.
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.ext")));
    // The cases cover names in any letter case, a wrong extension, a trailing extra extension and
    // a missing dot.
    const struct {
        const char* name;
        bool offered;
    } cases[] = {
        {"description.ext", true}, {"Description.ext", true}, {"DESCRIPTION.EXT", true},
        {"mission.Ext", true},     {"header.hpp", false},     {"description.ext.bak", false},
        {"descriptionext", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchedCaseSensitively(patterns, utf8(c.name)), c.offered) << c.name;
    }
    // The second filter shows every file.
    EXPECT_EQ(patternsOf(filters[1]), QStringList{QStringLiteral("*")});
}

TEST(OpenDialogFilterTest, TheRealDialogListsAFileNamedDescriptionExtInCapitals) {
    testing::InTemporaryFolder folder;
    writeFile(folder.file(QStringLiteral("Description.ext")), "respawn = 3;\n");
    writeFile(folder.file(QStringLiteral("notizen.txt")), "x\n");
    QStringList listed;
    QString shownFilter;
    // A zero-delay single shot runs inside the modal dialog's own event loop once the dialog is
    // open; it inspects the dialog and then rejects it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("openDialog"));
        // "listView" and "fileTypeCombo" are child names of Qt's widget-based file dialog.
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        // ADD_FAILURE in place of an assertion, so the dialog is still rejected and the blocking
        // call below returns.
        if (view == nullptr) {
            ADD_FAILURE() << "the dialog has no list of files";
            dialog->reject();
            return;
        }
        // Reads the names under the view's root index, that is, the folder being shown.
        auto rows = [&] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int i = 0; i < view->model()->rowCount(root); ++i) {
                names.append(view->model()->index(i, 0, root).data().toString());
            }
            return names;
        };
        // The folder is read in the background; the dialog is closed in any
        // case, so that a failure cannot leave the test waiting.
        static_cast<void>(QTest::qWaitFor(
            [&] { return rows().contains(QStringLiteral("Description.ext")); }, 5000));
        // Read again after the wait, whether or not the wait timed out.
        listed = rows();
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            shownFilter = types->currentText();
        }
        dialog->reject();
    });
    // Rejecting the dialog makes descriptionFile return an empty string.
    EXPECT_EQ(askUser::descriptionFile(nullptr, folder.path()), QString());
    EXPECT_TRUE(listed.contains(QStringLiteral("Description.ext")))
        << listed.join(u',').toStdString();
    // The .txt file is hidden by the description filter.
    EXPECT_FALSE(listed.contains(QStringLiteral("notizen.txt")));
    // This is the filter text as the type combo shows it.
    EXPECT_EQ(shownFilter, utf8("Missionsbeschreibung, *.ext"));
}

} // namespace
} // namespace vellmark
