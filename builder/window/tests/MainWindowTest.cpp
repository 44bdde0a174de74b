// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user meets it: its start state, the record behind the
// controls, writing the description file, matching ammunition, the help and
// Info boxes, the menus, and how core errors reach the user.
#include "builder/window/MainWindow.h"
#include "platform/window/tests/HelpPageCheck.h"
#include "kelvoran_build_settings.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include "builder/window/TabControl.h"
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <unistd.h>

namespace vellmark {
namespace {

using builder::MissionKind;
using testing::click;
using testing::combo;
using testing::control;
using testing::typeInto;

// The two-line status text that every element of the Label31 array must show while no mission type
// has been chosen; the start test compares it whole, line break included.
const QString kUnsetStatus =
    QString::fromUtf8("Missionsart nicht bestimmt\nBitte zuerst Missions Typ wählen.");

// The window is declared last, so it is built after the folder and the desktop recorder and
// destroyed before them, in reverse order of declaration.
class MainWindowTest : public ::testing::Test {
  protected:
    testing::InTemporaryFolder folder;
    platform::DesktopRecorder desktop;
    MainWindow window;

    // Looks a button up by its object name through control<T>; the C string is read as Latin-1.
    QPushButton* button(const char* name) {
        return control<QPushButton>(window, QString::fromLatin1(name));
    }
    QAction* action(const char* name) {
        return control<QAction>(window, QString::fromLatin1(name));
    }

    // The names of the controls on tab `index` that are not hidden.
    QStringList shownOnTab(int index) {
        // Counts only the page's direct children, so widgets nested inside one of them never
        // appear in the list.
        QWidget* page = control<TabControl>(window, QStringLiteral("SSTab1"))->widget(index);
        QStringList names;
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden is used rather than isVisible because most tests never show the window, and
            // isVisible is false for every child of an unshown window; isHidden is true only for
            // widgets explicitly hidden.
            if (!child->isHidden()) {
                names.append(child->objectName());
            }
        }
        // Sorted so that comparing with a literal list does not depend on the order in which the
        // page created its children; the literals are written in sorted order.
        names.sort();
        return names;
    }
};

TEST_F(MainWindowTest, StartsOnTheMissionTypeTabWithOnlyTheTwoTypeButtonsAndHeadings) {
    const auto* tabs = control<TabControl>(window, QStringLiteral("SSTab1"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // ASSERT rather than EXPECT: the loop below indexes six captions, so a different count stops
    // the test here.
    ASSERT_EQ(tabs->count(), 6);
    const char* captions[] = {"&Missions Typ", "&Waffen",     "&Munition",
                              "&Settings",     "&Ausrüstung", "&Respawn"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(captions[i]));
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellmark v 1.4"));

    // Before a type is chosen, the first tab offers only the two mission type buttons, and tabs 3
    // to 5 only their heading and status label.
    EXPECT_EQ(shownOnTab(0), QStringList({"Command2", "Command3"}));
    EXPECT_EQ(shownOnTab(3), QStringList({"Label15", "Label31(2)"}));
    EXPECT_EQ(shownOnTab(4), QStringList({"Label31(1)", "Label7"}));
    EXPECT_EQ(shownOnTab(5), QStringList({"Label1", "Label31(0)"}));
    // 42 rows, 16 headings; 43 rows, 18 headings and Command1: nothing hidden.
    EXPECT_EQ(shownOnTab(1).size(), 42 * 2 + 16);
    // 43 rows of two controls give 86, plus 18 headings and the Command1 button: 105. On tab 1 it
    // is 42 * 2 + 16 = 100.
    EXPECT_EQ(shownOnTab(2).size(), 43 * 2 + 18 + 1);
    // Tabs 3 to 5 each show one Label31 element, as the lists above name them, and all three carry
    // the same status.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control<QLabel>(window, platform::arrayName("Label31", i))->text(), kUnsetStatus);
    }
    EXPECT_EQ(button("Command1")->text(), QStringLiteral("Muniton an Waffen\nanpassen"));
    EXPECT_EQ(button("Command4")->text(),
              QStringLiteral("Multiplayer Missionsdescription.ext\nerzeugen"));
    EXPECT_EQ(button("Command5")->text(),
              QStringLiteral("Singelplayer Missionsdescription.ext\nerzeugen"));
    // An invalid colour means no own background was set, so the window paints with the system's
    // dialog colour.
    EXPECT_FALSE(window.backgroundColour().isValid()); // the system's dialog colour
}

// One row per drop-down: its number in the Combo naming, how many entries its list holds, the
// first and last entry, and the text shown at start.
struct DropDownStart {
    int number;
    int entries;
    const char* first;
    const char* last;
    const char* text;
};

TEST_F(MainWindowTest, DropDownsOfferTheirListsAndShowTheStartEntries) {
    // Lists run from first to last inclusive: Combo3 holds 0 to 600, which is 601 entries; Combo8
    // starts at 1, so 1 to 99 is 99 entries.
    const DropDownStart table[] = {
        {1, 6, "0", "5", "0"},           {2, 6, "0", "5", "0"},      {3, 601, "0", "600", "0"},
        {4, 601, "0", "600", "0"},       {5, 101, "0", "100", "2"},  {6, 101, "0", "100", "4"},
        {7, 101, "0", "100", "8"},       {8, 99, "1", "99", "1"},    {9, 99, "1", "99", "1"},
        {10, 11, "Coop", "FUN", "Coop"}, {11, 51, "0", "50", "0"},   {52, 51, "0", "50", "0"},
        {53, 201, "0", "200", "0"},      {95, 201, "0", "200", "0"},
    };
    int total = 0;
    // Summing over Combo1 to Combo95 pins the size of every list, including the drop-downs the
    // table does not name.
    for (int n = 1; n <= 95; ++n) {
        total += combo(window, n)->count();
    }
    EXPECT_EQ(total, 12511);
    for (const DropDownStart& row : table) {
        SCOPED_TRACE(row.number);
        QComboBox* box = combo(window, row.number);
        // Every drop-down is editable, so the user may type a value that is not in its list, as
        // the tests below do.
        EXPECT_TRUE(box->isEditable());
        EXPECT_EQ(box->count(), row.entries);
        EXPECT_EQ(box->itemText(0), QString::fromLatin1(row.first));
        EXPECT_EQ(box->itemText(box->count() - 1), QString::fromLatin1(row.last));
        EXPECT_EQ(box->currentText(), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(control<QLineEdit>(window, "Text1")->text(),
              QStringLiteral("Mission Fallschirmspringer"));
    EXPECT_EQ(control<QLineEdit>(window, "Text2")->text(),
              QStringLiteral("Intro Fallschirmspringer"));
}

TEST_F(MainWindowTest, RecordFollowsEveryEditAndTypedTextsNeverBecomeEntries) {
    // Command3 chooses multiplayer, as enterGoldenExample shows.
    click(button("Command3"));
    QComboBox* delay = combo(window, 3);
    typeInto(delay, QStringLiteral("777"));
    QTest::keyClick(delay->lineEdit(), Qt::Key_Return);
    // By default an editable QComboBox appends a typed text on Return; the count staying at 601
    // shows that 777, beyond the list's 600, was not added.
    EXPECT_EQ(delay->count(), 601);
    EXPECT_EQ(delay->currentText(), QStringLiteral("777"));
    // The record holds the text as a string, so a value outside the list is kept as typed.
    EXPECT_EQ(window.settings().respawnDelay, "777");

    // A count that is no number is still recorded; the error only comes when a file is written, as
    // the CountNotANumber case shows.
    typeInto(combo(window, 11), QStringLiteral("12a"));
    typeInto(combo(window, 95), QString());
    typeInto(combo(window, 10), QStringLiteral("C&H"));
    typeInto(control<QLineEdit>(window, "Text1"), QString::fromUtf8("Sprung über Ödland"));
    click(control<QCheckBox>(window, "Check1"));
    click(control<QCheckBox>(window, "Check8"));
    const builder::MissionSettings& s = window.settings();
    EXPECT_EQ(s.weaponCounts[0], "12a");
    // Magazine counts start at Combo53, so Combo95 is index 95 - 53 = 42, and the cleared box is
    // recorded as an empty string.
    EXPECT_EQ(s.magazineCounts[42], "");
    EXPECT_EQ(s.gameType, "C&H");
    EXPECT_EQ(s.onLoadMission, "Sprung über Ödland");
    EXPECT_TRUE(s.disabledAI);
    EXPECT_TRUE(s.showDeBriefing);
    // Check2 was not clicked, so the record keeps its start value.
    EXPECT_FALSE(s.showCompass);
    EXPECT_EQ(combo(window, 10)->count(), 11);
}

TEST_F(MainWindowTest, EnterKeepsATypedTextLetterForLetter) {
    // An entry that differs only in case must not take the typed text's place.
    click(button("Command3"));
    // Lower-case forms of list entries; each must stay letter for letter rather than be replaced
    // by the entry it matches apart from case.
    const std::pair<int, const char*> typed[] = {{10, "coop"}, {10, "fun"}, {10, "s&d"}};
    for (const auto& [number, text] : typed) {
        SCOPED_TRACE(text);
        QComboBox* box = combo(window, number);
        typeInto(box, QString::fromLatin1(text));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->currentText(), QString::fromLatin1(text));
        EXPECT_EQ(window.settings().gameType, text);
        // Eleven entries remain: a typed text never adds to the list.
        EXPECT_EQ(box->count(), 11);
    }
    // An exact entry is still taken on Enter.
    typeInto(combo(window, 10), QStringLiteral("CTF"));
    QTest::keyClick(combo(window, 10)->lineEdit(), Qt::Key_Return);
    // An exact match selects the list entry, here the fifth one, at index 4.
    EXPECT_EQ(combo(window, 10)->currentIndex(), 4);
    EXPECT_EQ(window.settings().gameType, "CTF");
}

// Nothing is completed while typing: what the user typed is what the file
// holds, even where an entry begins with it ("S" and "SC", "C" and "Coop").
TEST_F(MainWindowTest, ATypedTextIsWrittenExactlyAsTyped) {
    window.show();
    // Focus and the Tab key only behave as for a user in an active window, so the test waits for
    // activation and not just exposure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    click(button("Command3"));
    // Brings the page holding the game type box to the front so that the box can take the focus.
    control<TabControl>(window, "SSTab1")->setCurrentIndex(3);
    QComboBox* gameType = combo(window, 10);
    for (const char* typed : {"S", "C", "CT", "co"}) {
        SCOPED_TRACE(typed);
        gameType->setFocus();
        typeInto(gameType, QString::fromLatin1(typed));
        // The point where a completing box would commit its completion; the shown text must still
        // be what was typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the focus moves on
        EXPECT_FALSE(gameType->hasFocus());
        EXPECT_EQ(gameType->currentText(), QString::fromLatin1(typed));
        // Each pass writes the multiplayer file again, replacing the one from the pass before.
        click(button("Command4"));
        EXPECT_TRUE(desktop.messages.empty());
        // The file is compared as raw bytes: CRLF line ends and a three-space indent before the
        // key.
        EXPECT_TRUE(testing::readBytes(folder.file("description.ext"))
                        .contains(QByteArray("\r\n   gameType = ") + typed + "\r\n"));
    }
    // An entry can still be chosen from the list.
    gameType->showPopup();
    QAbstractItemView* list = gameType->view();
    // Picks the entry at index 4 through the popup's own view, the way a user would from the list.
    list->setCurrentIndex(list->model()->index(4, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(gameType->currentText(), QStringLiteral("CTF"));
    click(button("Command4"));
    EXPECT_TRUE(testing::readBytes(folder.file("description.ext"))
                    .contains(QByteArray("\r\n   gameType = CTF\r\n")));
    EXPECT_EQ(gameType->count(), 11);
}

TEST_F(MainWindowTest, LoadingTextsTakeLongPastedTextsWhole) {
    click(button("Command2"));
    // 40000 + 4 = 40004 characters, beyond QLineEdit's default maximum length of 32767, so the
    // text stays whole only if that limit was raised.
    const QString longText = QString(40000, u'x') + QStringLiteral("Ende");
    for (const char* name : {"Text1", "Text2"}) {
        SCOPED_TRACE(name);
        auto* box = control<QLineEdit>(window, QString::fromLatin1(name));
        box->selectAll();
        // insert replaces the selection made just before, so the box ends up holding only the long
        // text.
        box->insert(longText); // what pasting does
        EXPECT_EQ(box->text().size(), longText.size());
        EXPECT_TRUE(box->text() == longText);
    }
    // Both record fields must receive the full text, not only the boxes.
    EXPECT_EQ(window.settings().onLoadMission, longText.toStdString());
    EXPECT_EQ(window.settings().onLoadIntro, longText.toStdString());
}

// The inputs behind the core's two golden files, entered through the window.
void enterGoldenExample(MainWindow& window, MissionKind kind) {
    // Command3 chooses multiplayer and Command2 singleplayer; the choice comes first, before any
    // value is entered.
    click(control<QPushButton>(window, kind == MissionKind::Multiplayer ? "Command3" : "Command2"));
    for (int n : {2, 4, 5, 6, 7, 8}) {
        click(control<QCheckBox>(window, QStringLiteral("Check%1").arg(n)));
    }
    click(control<QCheckBox>(window, "Check9"));
    typeInto(combo(window, 11), QStringLiteral("2"));
    typeInto(combo(window, 12), QStringLiteral("1"));
    typeInto(combo(window, 53), QStringLiteral("10"));
    typeInto(combo(window, 89), QStringLiteral("4"));
    // These inputs are entered only for multiplayer, so the singleplayer golden file is built
    // without them.
    if (kind == MissionKind::Multiplayer) {
        typeInto(combo(window, 1), QStringLiteral("3"));
        typeInto(combo(window, 3), QStringLiteral("10"));
        typeInto(combo(window, 2), QStringLiteral("1"));
        typeInto(combo(window, 4), QStringLiteral("30"));
        click(control<QCheckBox>(window, "Check1"));
        typeInto(combo(window, 8), QStringLiteral("1"));
        typeInto(combo(window, 9), QStringLiteral("8"));
    }
}

// One write scenario: the test name, the mission type to enter, the button that writes, and the
// golden file in the core's test data folder.
struct WriteCase {
    const char* name;
    MissionKind kind;
    const char* button;
    const char* golden;

    // GoogleTest names a failing case by this, not by the struct's raw bytes.
    friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
};

// Combines the window fixture with a WriteCase parameter.
class WriteButtonTest : public MainWindowTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteButtonTest, WritesTheGoldenFileIntoTheWorkingFolder) {
    const WriteCase& c = GetParam();
    enterGoldenExample(window, c.kind);
    click(button(c.button));
    EXPECT_TRUE(desktop.messages.empty());
    // The working folder must hold exactly the description file and nothing beside it.
    EXPECT_EQ(folder.entries(), QStringList({"description.ext"}));
    const QByteArray golden =
        testing::readBytes(QStringLiteral(BUILDER_CORE_TEST_DATA "/") + c.golden);
    // An empty golden array would make the byte comparison below meaningless, so the test stops
    // here.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(testing::readBytes(folder.file("description.ext")), golden);
}

// Names each instance after the case, giving Multiplayer and Singleplayer.
INSTANTIATE_TEST_SUITE_P(, WriteButtonTest,
                         ::testing::Values(WriteCase{"Multiplayer", MissionKind::Multiplayer,
                                                     "Command4", "multiplayer_example.ext"},
                                           WriteCase{"Singleplayer", MissionKind::Singleplayer,
                                                     "Command5", "singleplayer_example.ext"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, MatchingAmmunitionShowsTheNewMagazineCounts) {
    // Capped by four players; the unfed HandGrenade row keeps a typed count.
    click(button("Command3"));
    typeInto(combo(window, 9), QStringLiteral("4"));
    typeInto(combo(window, 12), QStringLiteral("3"));  // M16A4
    typeInto(combo(window, 14), QStringLiteral("3"));  // M4
    typeInto(combo(window, 25), QStringLiteral("2"));  // M16A2GL
    typeInto(combo(window, 42), QStringLiteral("5"));  // AK74GL
    typeInto(combo(window, 44), QStringLiteral("6"));  // Laserdesignator
    typeInto(combo(window, 37), QStringLiteral("1"));  // STINGER
    typeInto(combo(window, 89), QStringLiteral("7"));  // HandGrenade, fed by nothing
    typeInto(combo(window, 66), QStringLiteral("99")); // 5Rnd_762x51_M24, fed: becomes 0
    // Command1 matches the magazine counts to the weapon counts entered above.
    click(button("Command1"));

    EXPECT_TRUE(desktop.messages.empty());
    // Pairs of drop-down number and the text expected after matching; the record index is the
    // number minus 53, so Combo66 is magazineCounts[13].
    const std::pair<int, const char*> expected[] = {
        {53, "48"}, {54, "48"}, {57, "16"}, {61, "16"}, {74, "48"}, {76, "32"},
        {80, "32"}, {90, "4"},  {72, "2"},  {66, "0"},  {89, "7"},  {55, "0"},
    };
    for (const auto& [number, text] : expected) {
        SCOPED_TRACE(number);
        EXPECT_EQ(combo(window, number)->currentText(), QString::fromLatin1(text));
        EXPECT_EQ(window.settings().magazineCounts[number - 53], text);
    }
    // Combo53's list starts at 0 with step 1, so the entry 48 sits at index 48: the result is
    // selected from the list, not just typed in.
    EXPECT_EQ(combo(window, 53)->currentIndex(), 48);
}

TEST_F(MainWindowTest, MatchingWorksBeforeAnyMissionTypeIsChosen) {
    // Without a mission type, Combo9 still shows its start entry 1 from the table above.
    typeInto(combo(window, 11), QStringLiteral("3")); // M16A2, one player at most
    click(button("Command1"));
    EXPECT_EQ(combo(window, 53)->currentText(), QStringLiteral("12"));
}

// One help box: the number of the label clicked, the expected title, the first line of the text
// and its line count.
struct HelpCase {
    int label;
    const char* title;
    const char* firstLine;
    int lines;
};

TEST_F(MainWindowTest, RespawnLabelsShowTheirHelpBoxes) {
    click(button("Command3"));
    const HelpCase table[] = {
        {2, "Respawn Unit Typ", "Hier wird die Art des Respawn für Units vereinbart.", 9},
        {3, "Respawndelay Unit", "Hier wird die Zeit bis zum Respawn vereinbart.", 2},
        {4, "Respawn Vehicle Typ", "Hier wird die Art des Respawn für Vehicle vereinbart.", 9},
        {5, "Respawndelay Vehicle", "Hier wird die Zeit bis zum Respawn vereinbart.", 2},
        {6, "disabledAI ", "Hier wird vereinbart ob die nicht besetzten Slots von der AI.", 3},
    };
    for (const HelpCase& c : table) {
        SCOPED_TRACE(c.label);
        // Cleared for each label, so the single message checked belongs to this click alone.
        desktop.messages.clear();
        click(control(window, QStringLiteral("Label%1").arg(c.label)));
        ASSERT_EQ(desktop.messages.size(), 1u);
        const platform::ShownMessage& shown = desktop.messages.front();
        // The title is compared exactly, so the trailing space in "disabledAI " must be there.
        EXPECT_EQ(shown.title, QString::fromUtf8(c.title));
        EXPECT_EQ(shown.style, platform::kMessageOk);
        const QStringList lines = shown.text.split(u'\n');
        // For Label4, the first line plus the eight lines compared below give nine.
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), QString::fromUtf8(c.firstLine));
    }
    desktop.messages.clear();
    click(control(window, QStringLiteral("Label4")));
    EXPECT_EQ(
        desktop.messages.at(0).text.section(u'\n', 1),
        QString::fromUtf8("0 kein Respawn.\n1 Respawn als Möwe.\n2 Respawn am Todesplatz.\n"
                          "3 Respawn an einem gesetzten Marker.\n"
                          "4 Respawn in der Gruppe, wenn eine als spielbar gekennzeichnete\n"
                          "   Einheit vorhanden ist.\n"
                          "5 Respawn in einer freien Einheit der selben Seite, wenn eine weitere\n"
                          "   Einheit als spielbar gekennzeichnet ist."));
    desktop.messages.clear();
    click(control(window, QStringLiteral("Label6")));
    EXPECT_EQ(desktop.messages.at(0).text,
              QString::fromUtf8("Hier wird vereinbart ob die nicht besetzten Slots von der AI.\n"
                                "besetzt werden oder nicht.\ngewählt = AI off."));
}

TEST_F(MainWindowTest, MenusShowInfoOpenTheHelpForumAndCarryTheirShortcuts) {
    EXPECT_EQ(action("info")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(action("exit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
    EXPECT_EQ(action("help")->shortcut(), QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(action("exit")->text(), QStringLiteral("Beenden"));
    // Menus are in the face of the controls.
    const QString face = QFontInfo(combo(window, 1)->font()).family();
    EXPECT_EQ(QFontInfo(window.menuBar()->font()).family(), face);
    for (const char* menu : {"main", "edit"}) {
        EXPECT_EQ(QFontInfo(control<QMenu>(window, QString::fromLatin1(menu))->font()).family(),
                  face)
            << menu;
    }

    // A shortcut works as a click, also while a text box has the focus.
    window.show();
    // Shortcuts only reach an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    click(button("Command2"));
    auto* text = control<QLineEdit>(window, "Text1");
    text->setFocus();
    // Sent to the text box that holds the focus; the Info box must still appear.
    QTest::keyClick(text, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(desktop.messages.size(), 1u);
    const platform::ShownMessage& info = desktop.messages.front();
    EXPECT_EQ(info.title, QStringLiteral("Info"));
    EXPECT_EQ(info.style, platform::kMessageOk);
    const QStringList lines = info.text.split(u'\n');
    // ASSERT before lines[7] is read.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Tool v 1.4"));
    EXPECT_EQ(lines[2],
              QString::fromUtf8("Dieses Tools (erzeugen der Steuerdateien für eine Mission),"));
    EXPECT_EQ(lines[3], QStringLiteral("Sarnhold (Startparameter, Modortner verwalltung),"));
    EXPECT_EQ(lines[5], QStringLiteral("und viele kleine andere Sachen."));
    EXPECT_EQ(lines[6], QString::fromUtf8("Wir hoffen es gefällt euch."));
    EXPECT_EQ(lines[7], QStringLiteral("Euer Kelvoran Team"));
    // The text box is unchanged: the shortcut did not alter what it holds.
    EXPECT_EQ(text->text(), QStringLiteral("Mission Fallschirmspringer"));

    // Hilfe online: the help address of the build, or else the help page
    // that ships beside the program.
    QTest::keyClick(text, Qt::Key_F1);
    ASSERT_EQ(desktop.openedAddresses.size(), 1u);
    // Either the help address set in the build settings or the help page shipped beside the
    // program counts as the right one.
    EXPECT_TRUE(platform::testing::opensSetAddressOrShippedPage(desktop.openedAddresses.front(),
                                                                KELVORAN_HELP_URL, QString()));
}

TEST_F(MainWindowTest, BeendenClosesTheWindowAndWritesNothing) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(button("Command3"));
    typeInto(combo(window, 11), QStringLiteral("5"));
    // Exit comes after a count was typed, to show that quitting asks nothing and writes nothing.
    action("exit")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(folder.entries().isEmpty());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(MainWindowTest, EveryInputIsNamedByTheLabelBesideIt) {
    for (QWidget* input : window.findChildren<QWidget*>()) {
        // Editable drop-downs hold their own unnamed line edit; only line edits named Text... are
        // checked, so those inner edits are left out.
        if (qobject_cast<QComboBox*>(input) || qobject_cast<QCheckBox*>(input) ||
            (qobject_cast<QLineEdit*>(input) &&
             input->objectName().startsWith(QStringLiteral("Text")))) {
            EXPECT_FALSE(input->accessibleName().isEmpty()) << input->objectName().toStdString();
        }
    }
    // The accessible name is the text of the label beside the input, such as a weapon name or a
    // respawn heading.
    EXPECT_EQ(combo(window, 18)->accessibleName(), QStringLiteral("G36C"));
    EXPECT_EQ(combo(window, 3)->accessibleName(), QStringLiteral("Respawndelay Unit"));
    EXPECT_EQ(control(window, "Check2")->accessibleName(), QStringLiteral("Compass"));
    EXPECT_EQ(control(window, "Text2")->accessibleName(), QStringLiteral("Intro Text"));
}

// Core errors: shown with the error icon and title "Fehler"; nothing is
// written and every input stays as the user left it.
struct ErrorCase {
    // Name of the case, used by PrintTo.
    const char* name;
    const char* chooseFirst; // mission type button
    const char* button;
    // 0 means the typed text goes into Text1 instead of a drop-down.
    int combo;         // drop-down to type into, or 0
    // An empty string means nothing is typed, as the check on its first character below shows.
    const char* typed; // into the drop-down, or into Text1 when combo is 0
    bool readOnlyFolder;

    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

// A folder where description.ext should go: no user, root included, can
// replace it with a file.
TEST_F(MainWindowTest, AFolderInTheFilesPlaceIsReportedAndLeftAlone) {
    // A folder named like the file sits where description.ext would be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("description.ext")));
    click(button("Command3"));
    click(button("Command4"));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
    EXPECT_EQ(desktop.messages.front().style, platform::kMessageError);
    // The folder is still a folder after the failed write.
    EXPECT_TRUE(QFileInfo(folder.file("description.ext")).isDir());
    EXPECT_EQ(folder.entries(), QStringList({"description.ext"}));
}

TEST_F(MainWindowTest, AWorkingFolderThatIsGoneIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps a program's working folder from being removed";
#endif
    // A subfolder is made the working folder and then removed, so the process's working folder no
    // longer exists when Command5 writes.
    const QString gone = folder.file(QStringLiteral("weg"));
    ASSERT_TRUE(QDir().mkdir(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    click(button("Command2"));
    click(button("Command5"));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
    EXPECT_EQ(desktop.messages.front().style, platform::kMessageError);
    // The temporary folder is empty again, since the removed subfolder was its only entry.
    EXPECT_TRUE(folder.entries().isEmpty());
}

// Combines the window fixture with an ErrorCase parameter.
class CoreErrorTest : public MainWindowTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CoreErrorTest, IsShownAndNothingIsWrittenOrChanged) {
    const ErrorCase& c = GetParam();
#ifdef _WIN32
    if (c.readOnlyFolder) {
        GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
    }
#else
    // A process running as root writes into folders even without write permission, so that case
    // cannot fail there.
    if (c.readOnlyFolder && geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
#endif
    {
        QFile old(folder.file("description.ext"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    click(button(c.chooseFirst));
    if (c.combo > 0) {
        typeInto(combo(window, c.combo), QString::fromUtf8(c.typed));
    } else if (c.typed[0] != '\0') {
        typeInto(control<QLineEdit>(window, "Text1"), QString::fromUtf8(c.typed));
    }
    if (c.readOnlyFolder) {
        // Read and enter permission only for the owner: the folder can be listed but not written
        // to.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Copies of the record and of all 95 shown texts, taken just before the failing click, to
    // compare against afterwards.
    const builder::MissionSettings before = window.settings();
    QStringList shownBefore;
    for (int n = 1; n <= 95; ++n) {
        shownBefore.append(combo(window, n)->currentText());
    }

    click(button(c.button));

    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages.front().title, QStringLiteral("Fehler"));
    EXPECT_EQ(desktop.messages.front().style, platform::kMessageError);
    EXPECT_FALSE(desktop.messages.front().text.isEmpty());
    // Write permission comes back after the click, so the checks below and later handling of the
    // folder are not blocked.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folder.entries(), QStringList({"description.ext"}));
    // The old file keeps its bytes exactly: nothing was written over it.
    EXPECT_EQ(testing::readBytes(folder.file("description.ext")), QByteArray("old\r\n"));
    for (int n = 1; n <= 95; ++n) {
        EXPECT_EQ(combo(window, n)->currentText(), shownBefore[n - 1]) << "Combo" << n;
    }
    // Magazine counts are compared because the matching cases would change them.
    EXPECT_EQ(window.settings().magazineCounts, before.magazineCounts);
}

INSTANTIATE_TEST_SUITE_P(
    , CoreErrorTest,
    ::testing::Values(
        ErrorCase{"CountNotANumber", "Command2", "Command5", 11, "12a", false},
        ErrorCase{"CharacterOutsideTheCodePage", "Command2", "Command5", 0, "Mission \u263A",
                  false},
        ErrorCase{"FolderNotWritable", "Command2", "Command5", 0, "", true},
        ErrorCase{"MatchingWithPlayersNotANumber", "Command3", "Command1", 9, "viele", false},
        ErrorCase{"MatchingWithCountNotANumber", "Command3", "Command1", 40, "x", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellmark
