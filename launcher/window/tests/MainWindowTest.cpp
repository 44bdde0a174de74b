// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's main window, driven through its real controls on the
// offscreen platform, over a temporary settings folder.
#include "launcher/window/MainWindow.h"
#include "WindowTestSupport.h"
#include "launcher/window/CheckBoxList.h"
#include "launcher/window/EntryListModel.h"
#include "launcher/window/FileChooser.h"
#include "launcher/window/FolderBrowser.h"
#include "launcher/window/GamePathDialog.h"
#include "launcher/window/WebPages.h"
#include "platform/window/tests/HelpPageCheck.h"

#include "kelvoran_build_settings.h"
#include "platform/window/Desktop.h"

#include "launcher/core/LauncherSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace sarnhold;
using sarnhold::testing::crlfLines;
using sarnhold::testing::SettingsFolder;

namespace {

// The fixture "lists" as the files hold it: three parameters, the first and
// the last ticked, and two mod folders, the second ticked.
const std::string kParameters =
    "//ArmA Parameter\r\n-nosplash\r\n-name=J\xe4ger\r\n-world=empty\r\n";
// One mark line per parameter, in the same order, after the header line: "1" is ticked and "0" is
// not, so -nosplash and -world=empty start ticked.
const std::string kParameterMarks = "//ArmA parameterlog\r\n1\r\n0\r\n1\r\n";
// Two mod folder names after the header line; the search and import tests below expect these two
// entries to be there.
const std::string kMods = "//Modortner\r\n@ACE\r\n@CBA\r\n";
// Marks for the two mod folders in order: @ACE unticked, @CBA ticked.
const std::string kModMarks = "//Modortnerlog\r\n0\r\n1\r\n";

// Each test gets a fresh settings folder, a desktop recorder that collects the messages and opened
// addresses the window would show, and at most one window at a time. Members are built in
// declaration order and destroyed in reverse, so the window goes first, before the recorder and
// the folder it reads.
class MainWindowTest : public ::testing::Test {
  public:
    // The fixture copy comes before any window opens, so open() reads the four files whose bytes
    // expectFilesUnchanged() compares with the constants above.
    void SetUp() override { folder.copyFixture("lists"); }
    // Clears a folder-browser handler a derived fixture may have set; those handlers capture
    // `this`, so they must not outlive the test.
    void TearDown() override { setFolderBrowserHandler({}); }

    // Assigning a new window destroys the one before it, so the loops below can call open() again
    // and each time get a window read fresh from the files. The wait for activation lets focus
    // checks and key clicks reach the window. It is an EXPECT, not an ASSERT, so a slow activation
    // is reported and the test still goes on.
    MainWindow& open() {
        window = std::make_unique<MainWindow>(folder.path());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Looks the child up by object name anywhere below the window; if it is not found, the failure
    // message carries the name that was asked for.
    template <typename T> T* child(const char* name) const {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    CheckBoxList* list(const char* name) const { return child<CheckBoxList>(name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QAction* action(const char* name) const { return child<QAction>(name); }

    // A real press and release on the button, so whatever is connected to its click runs just as
    // it would for a user.
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Types `text` into a box and presses Enter, or clicks `addButton`.
    void add(const char* box, const QString& text, const char* addButton = nullptr) const {
        // Text2 adds to List1 and Text1 adds to List2 (see AddWay below), so the box and the list
        // it fills do not share a number.
        QLineEdit* line = edit(box);
        // Focus comes first so the typed keys reach this box and not the button that holds the
        // focus when the window opens.
        line->setFocus();
        sarnhold::testing::typeText(line, text);
        // With no button the Enter key in the box does the adding; AddProcedure runs every case
        // both ways.
        if (addButton)
            click(addButton);
        else
            QTest::keyClick(line, Qt::Key_Return);
    }

    // Clicks the middle of the row, away from its check box, so the row becomes current and its
    // tick stays as it was.
    void clickItem(const char* name, int row) const {
        CheckBoxList* view = list(name);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(row).center());
    }

    // Clicks the middle of the row's check box, which toggles that entry's tick.
    void clickCheckBox(const char* name, int row) const {
        CheckBoxList* view = list(name);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->tickRect(row).center());
    }

    // What a list shows: its lines, their ticks, their count and the current line.
    static QStringList texts(const CheckBoxList* view) {
        // Reads the display role row by row; for DLC folders this is the shown name and not the
        // stored folder name (compare the two lists in the game-folder search test).
        QStringList result;
        for (int i = 0; i < count(view); ++i)
            result << view->model()->index(i).data().toString();
        return result;
    }
    // Only Qt::Checked counts as true, so any other check state reads as unticked.
    static std::vector<bool> ticks(const CheckBoxList* view) {
        std::vector<bool> result;
        for (int i = 0; i < count(view); ++i)
            result.push_back(view->model()->index(i).data(Qt::CheckStateRole).toInt() ==
                             Qt::Checked);
        return result;
    }
    // Both helpers go straight to the view; currentRow() is -1 while no row is current, as the
    // delete test expects right after opening.
    static int count(const CheckBoxList* view) { return view->count(); }
    static int current(const CheckBoxList* view) { return view->currentRow(); }

    // Compares the bytes of all four settings files with the fixture constants; tests call it
    // after steps that must leave the disk alone until a save.
    void expectFilesUnchanged() const {
        EXPECT_EQ(folder.read("settingsarma.log"), kParameters);
        EXPECT_EQ(folder.read("settingsarmalog.log"), kParameterMarks);
        EXPECT_EQ(folder.read("settingsmod.log"), kMods);
        EXPECT_EQ(folder.read("settingsmodlog.log"), kModMarks);
    }

    // Makes the next save fail: the mod folder file, written first, becomes a folder.
    void blockSaving() const {
        // A folder with the file's name cannot be opened for writing. Since the mod folder file is
        // written first, a blocked save leaves settingsarma.log as it was, as the failed-save test
        // checks.
        std::filesystem::remove(folder.file("settingsmod.log"));
        std::filesystem::create_directory(folder.file("settingsmod.log"));
    }

    // The temporary settings folder every window of the test reads and writes.
    SettingsFolder folder;
    // Stands in for the desktop: tests read its messages and openedAddresses, and set its answer
    // to reply to questions.
    platform::DesktopRecorder desktop;
    // Empty until open() is called; reset() on it lets a test open a second window over files the
    // first one saved.
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Beyond the lists and ticks from the fixture, the captions are compared as UTF-8 because the
// literals hold umlauts; "&&" in a button text shows a single ampersand. Command1 holds the focus
// and is bold, and a clean load shows no message.
TEST_F(MainWindowTest, OpensWithTheListsTheirTicksAndTheCaptions) {
    open();
    EXPECT_EQ(window->windowTitle(), "Sarnhold");
    EXPECT_EQ(texts(list("List1")), QStringList({"-nosplash", "-name=Jäger", "-world=empty"}));
    EXPECT_EQ(ticks(list("List1")), std::vector<bool>({true, false, true}));
    EXPECT_EQ(texts(list("List2")), QStringList({"@ACE", "@CBA"}));
    EXPECT_EQ(ticks(list("List2")), std::vector<bool>({false, true}));
    EXPECT_TRUE(edit("Text1")->text().isEmpty());
    EXPECT_TRUE(edit("Text2")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), button("Command1"));
    EXPECT_TRUE(desktop.messages.empty());

    EXPECT_EQ(child<QGroupBox>("Frame1")->title(), "Edit Box");
    EXPECT_EQ(child<QGroupBox>("Frame2")->title(), "MOD Box");
    // Pairs of object name and caption, checked one by one in the loop below.
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"Command1", "ArmA starten"},
        {"Command2", "speichern && beenden"},
        {"Command3", "Modortner hinzufügen"},
        {"Command4", "Parameter löschen"},
        {"Command5", "Modortner löschen"},
        {"Command6", "Parameter hinzufügen"},
        {"Command7", "beenden"},
        {"Command8", "Modortner suchen"}};
    // The streamed name tells which button failed.
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(button(name)->text(), QString::fromUtf8(caption)) << name;
    EXPECT_TRUE(button("Command1")->font().bold());
}

// Besides its place, each list is 289 pixels wide and its height is rounded down to whole rows.
// With 16-pixel rows, for example, the two height checks allow 154 to 169 pixels, and the viewport
// must hold a whole number of rows, so no row shows half.
TEST_F(MainWindowTest, ListsShowWholeLinesInTheirPlaceAndEveryControlHasAName) {
    open();
    struct Placed {
        const char* list;
        QPoint topLeft; // in the parent's pixels
        const char* name;
    };
    // Positions are in the parent's pixels, so they depend on the frames the lists sit in.
    for (const Placed& placed : {Placed{"List1", {8, 16}, "Parameterliste"},
                                 Placed{"List2", {336, 24}, "Modordnerliste"}}) {
        // Marks any failure with the list it belongs to.
        SCOPED_TRACE(placed.list);
        CheckBoxList* view = list(placed.list);
        EXPECT_EQ(view->pos(), placed.topLeft);
        EXPECT_EQ(view->width(), 289);
        EXPECT_LE(view->height(), 169);
        EXPECT_GT(view->height() + view->rowHeight(), 169);
        EXPECT_EQ(view->viewport()->height() % view->rowHeight(), 0) << "no line cut in half";
        EXPECT_EQ(view->accessibleName(), placed.name);
    }
    // Text2, the parameter box, and Text1, the mod folder box, carry their accessible names
    // crosswise to their numbers.
    EXPECT_EQ(edit("Text2")->accessibleName(), "Parameter");
    EXPECT_EQ(edit("Text1")->accessibleName(), "Modordner");
}

// Menus and their entries are compared by position, so both their order and their count are part
// of what is checked; an empty QKeySequence means the entry has no shortcut.
TEST_F(MainWindowTest, TheMenusCarryTheirCaptionsNamesAndShortcuts) {
    struct Entry {
        const char* caption;
        const char* name;
        QKeySequence shortcut;
    };
    struct Menu {
        const char* caption;
        const char* name;
        std::vector<Entry> entries;
    };
    // Each menu with its title, object name and entries, in the order the menu bar shows them.
    const std::vector<Menu> expected = {
        {"&Programm",
         "main",
         {{"&Hilfe", "hilfe", QKeySequence(Qt::Key_F1)},
          {"&speichern", "save", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {"&exit", "exit", QKeySequence()}}},
        {"&Edit",
         "edit",
         {{"&ArmA.exe", "exe", QKeySequence(Qt::CTRL | Qt::Key_A)},
          {"Modordner automatisch finden", "auto", QKeySequence(Qt::CTRL | Qt::Key_F)}}},
        {"&Modortner",
         "modortner",
         {{"Preset importieren...", "presetImport", QKeySequence()},
          {"Preset exportieren...", "presetExport", QKeySequence()}}},
        {"&Server",
         "server",
         {{"Server beitreten...", "serverJoin", QKeySequence(Qt::CTRL | Qt::Key_J)}}},
        {"&weitere Produkte",
         "produkte",
         {{"&Kelvoran", "maunual", QKeySequence(Qt::CTRL | Qt::Key_M)},
          {"Taldrun", "convert", QKeySequence(Qt::CTRL | Qt::Key_L)},
          {"&Vellmark", "desc", QKeySequence(Qt::CTRL | Qt::Key_D)},
          {"&unser Clan", "clan", QKeySequence(Qt::CTRL | Qt::Key_C)}}},
    };
    open();
    const QList<QAction*> bar = window->menuBar()->actions();
    // Asserting the count first keeps the index loops below within the bar's actions.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].name);
        // A menu-bar action without a menu would give null here; the ASSERT stops before it is
        // used.
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected[m].name);
        EXPECT_EQ(menu->title(), QString::fromUtf8(expected[m].caption));
        const QList<QAction*> entries = menu->actions();
        // Same guard for the entries of each menu before they are indexed.
        ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected[m].entries.size()));
        for (std::size_t e = 0; e < expected[m].entries.size(); ++e) {
            const Entry& want = expected[m].entries[e];
            const QAction* got = entries[static_cast<qsizetype>(e)];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got->objectName(), want.name);
            EXPECT_EQ(got->text(), QString::fromUtf8(want.caption));
            EXPECT_EQ(got->shortcut(), want.shortcut);
        }
    }
}

// A tick changes the in-memory settings at once: @ACE goes from 0 to 1 and -nosplash from 1 to 0,
// while all four files keep their fixture bytes.
TEST_F(MainWindowTest, TickingAnEntryChangesItsMarkUntilTheNextSave) {
    open();
    clickCheckBox("List2", 0);
    clickCheckBox("List1", 0);
    EXPECT_EQ(ticks(list("List2")), std::vector<bool>({true, true}));
    EXPECT_TRUE(window->settings().modFolders[0].marked);
    EXPECT_FALSE(window->settings().parameters[0].marked);
    expectFilesUnchanged();
}

TEST_F(MainWindowTest, TheKeysMoveTheCurrentLineAndSpaceTicksIt) {
    // Fifty parameters are more than the list shows at once, so End and Home must scroll. Only
    // three mark lines exist, and rows 1 and 49 both start unticked, as the Space checks show.
    std::vector<std::string> lines{"//ArmA Parameter"};
    for (int i = 0; i < 50; ++i)
        lines.push_back("-p" + std::to_string(i));
    folder.write("settingsarma.log", crlfLines(lines));
    open();
    CheckBoxList* view = list("List1");
    view->setFocus();
    // With no current row, the first Down makes row 0 current, not row 1.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(current(view), 0);
    QTest::keyClick(view, Qt::Key_Down);
    // Space toggles the tick of the current row, here row 1 from 0 to 1, in both the view and the
    // settings.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(current(view), 1);
    EXPECT_TRUE(window->settings().parameters[1].marked);
    EXPECT_TRUE(ticks(view)[1]);

    // The current line is scrolled into sight.
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(current(view), 49);
    // The whole rectangle of row 49 lies inside the viewport, so it was scrolled fully into view.
    EXPECT_TRUE(view->viewport()->rect().contains(view->rowRect(49)));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(window->settings().parameters[49].marked);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(current(view), 0);
    EXPECT_TRUE(view->viewport()->rect().contains(view->rowRect(0)));

    // A click beside the check box makes the line current without ticking it.
    clickItem("List1", 3);
    EXPECT_EQ(current(view), 3);
    EXPECT_FALSE(window->settings().parameters[3].marked);
    // None of the tick changes above reached the marks file.
    EXPECT_EQ(folder.read("settingsarmalog.log"), kParameterMarks) << "ticks are kept until a save";
}

namespace {

// One way of adding: which box is typed into, which list it feeds and how the addition is
// confirmed.
struct AddWay {
    const char* name;
    const char* box;    // the text box typed into
    const char* list;   // the list it adds to
    const char* button; // the add button; nullptr for the Enter key
};

// Lets gtest print a parameter by its name and not as raw bytes.
void PrintTo(const AddWay& way, std::ostream* out) {
    *out << way.name;
}

// Runs the addition test once for every AddWay listed in the instantiation below.
class AddProcedure : public MainWindowTest, public ::testing::WithParamInterface<AddWay> {};

} // namespace

TEST_P(AddProcedure, AddsNewTextsAndRefusesEmptyDuplicateAndStandardNames) {
    // The steps below trace the current row: with three entries, adding "Neu 1" makes row 2
    // current, the entry that was last before; adding blanks gives five rows, and a refused text
    // then makes the last row, 4, current.
    const AddWay& way = GetParam();
    open();
    CheckBoxList* view = list(way.list);
    const QStringList before = texts(view);
    const QString existing = before.first();

    add(way.box, "Neu 1", way.button);
    EXPECT_EQ(texts(view), before + QStringList{"Neu 1"});
    // A new entry starts unticked, and the box is emptied and the focus is back on Command1 after
    // each addition.
    EXPECT_FALSE(ticks(view).back());
    EXPECT_EQ(current(view), before.size() - 1) << "the entry last before the addition";
    EXPECT_TRUE(edit(way.box)->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), button("Command1"));

    // Blanks are a text like any other.
    add(way.box, "  ", way.button);
    EXPECT_EQ(texts(view).last(), "  ");

    // An existing entry and the names "Missions" and "Keys" are all refused without a message, the
    // box is cleared and the list keeps its content.
    for (const QString& refused : {existing, QStringLiteral("Missions"), QStringLiteral("Keys")}) {
        SCOPED_TRACE(refused.toStdString());
        const QStringList now = texts(view);
        add(way.box, refused, way.button);
        EXPECT_EQ(texts(view), now);
        EXPECT_TRUE(edit(way.box)->text().isEmpty());
        EXPECT_EQ(current(view), now.size() - 1);
    }
    EXPECT_TRUE(desktop.messages.empty()) << "refused names are refused silently";

    // The lowercase "missions" is taken, so the check against those names tells upper case from
    // lower case.
    add(way.box, "missions", way.button);
    EXPECT_EQ(texts(view).last(), "missions");

    const QStringList now = texts(view);
    // An empty text is the one refusal that shows an error message; the list stays as it was and
    // the focus goes back to Command1.
    add(way.box, "", way.button);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Bitten einen Namen eingeben");
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
    EXPECT_EQ(texts(view), now);
    EXPECT_EQ(QApplication::focusWidget(), button("Command1"));
    expectFilesUnchanged();
}

// Four ways in all: Enter or the add button, for each of the two boxes; the AddWay name becomes
// the test's name.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, AddProcedure,
    ::testing::Values(AddWay{"EnterInText2", "Text2", "List1", nullptr},
                      AddWay{"ParameterHinzufuegen", "Text2", "List1", "Command6"},
                      AddWay{"EnterInText1", "Text1", "List2", nullptr},
                      AddWay{"ModortnerHinzufuegen", "Text1", "List2", "Command3"}),
    [](const ::testing::TestParamInfo<AddWay>& info) { return info.param.name; });

// A text the Windows-1252 code page cannot encode is refused with an error that names that
// encoding, and the box is cleared. The euro sign has a byte there, so it is taken and no second
// message appears.
TEST_F(MainWindowTest, RefusesTextsTheFilesCannotHoldWithAMessage) {
    open();
    add("Text1", QString::fromUtf8("@Ωmega"));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
    EXPECT_TRUE(desktop.messages[0].text.contains("Windows-1252"));
    EXPECT_EQ(texts(list("List2")), QStringList({"@ACE", "@CBA"}));
    EXPECT_TRUE(edit("Text1")->text().isEmpty());

    // The euro sign has its byte in Windows-1252.
    add("Text2", QString::fromUtf8("-name=€uro"));
    EXPECT_EQ(texts(list("List1")).last(), QString::fromUtf8("-name=€uro"));
    EXPECT_EQ(desktop.messages.size(), 1u);
}

// A list loaded with 999 entries takes no 1000th: the count stays 999 and an error mentions the
// limit.
TEST_F(MainWindowTest, AListTakes999EntriesAndRefusesThe1000thWithAMessage) {
    std::vector<std::string> lines{"//ArmA Parameter"};
    for (int i = 1; i <= 999; ++i)
        lines.push_back("-p" + std::to_string(i));
    folder.write("settingsarma.log", crlfLines(lines));
    open();
    EXPECT_EQ(count(list("List1")), 999);
    add("Text2", "-p1000");
    EXPECT_EQ(count(list("List1")), 999);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.contains("999"));
    EXPECT_EQ(desktop.messages[0].title, "Fehler");

    // The refused text is named as typed, also when it looks like a placeholder.
    add("Text2", "-x=%1");
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_TRUE(desktop.messages[1].text.startsWith("\"-x=%1\""))
        << desktop.messages[1].text.toStdString();
    EXPECT_TRUE(desktop.messages[1].text.contains(QString::fromUtf8("höchstens 999 Einträge")))
        << desktop.messages[1].text.toStdString();
}

// Command4 deletes the current parameter and does nothing while none is current. Trace: with row 2
// current, deleting it leaves two entries and makes row 1, the new last, current; with row 0
// current, deleting it leaves "-name=Jäger" current at row 0. Deleting the last entry leaves no
// current row, and a further click changes nothing; the mod folders are never touched.
TEST_F(MainWindowTest, DeletingRemovesTheCurrentEntryAndNothingWithoutOne) {
    open();
    ASSERT_EQ(current(list("List1")), -1);
    click("Command4");
    EXPECT_EQ(count(list("List1")), 3);

    clickItem("List1", 2);
    click("Command4");
    EXPECT_EQ(texts(list("List1")), QStringList({"-nosplash", "-name=Jäger"}));
    EXPECT_EQ(current(list("List1")), 1) << "the new last entry";
    clickItem("List1", 0);
    click("Command4");
    EXPECT_EQ(texts(list("List1")), QStringList({"-name=Jäger"}));
    EXPECT_EQ(current(list("List1")), 0) << "the entry that moved up";
    click("Command4");
    EXPECT_EQ(count(list("List1")), 0);
    EXPECT_EQ(current(list("List1")), -1);
    click("Command4");
    EXPECT_TRUE(window->settings().parameters.empty());
    EXPECT_EQ(window->settings().modFolders.size(), 2u);
}

// The addition makes @CBA, the former last entry, current, so Command5 removes @CBA and not the
// new "@neu"; "@neu" moves up to row 1 and is current.
TEST_F(MainWindowTest, AfterAnAdditionDeletingRemovesTheEntryThatWasLastBefore) {
    open();
    add("Text1", "@neu");
    click("Command5");
    EXPECT_EQ(texts(list("List2")), QStringList({"@ACE", "@neu"}));
    EXPECT_EQ(current(list("List2")), 1);
    ASSERT_EQ(window->settings().modFolders.size(), 2u);
    EXPECT_EQ(window->settings().modFolders[1].text, "@neu");
}

// Trace: "-cpuCount=4" becomes row 3 and is ticked, and @CBA is unticked. Saving rewrites all four
// files with their header lines and CRLF endings, giving parameter marks 1,0,1,1 and mod marks
// 0,0. The window stays open, and the last row of each list becomes current, even though row 0 of
// List2 was current before.
TEST_F(MainWindowTest, SaveStoresListsAndTicksAndMakesTheLastEntriesCurrent) {
    open();
    add("Text2", "-cpuCount=4");
    clickCheckBox("List1", 3);
    clickCheckBox("List2", 1);
    clickItem("List2", 0);
    action("save")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(folder.read("settingsarma.log"),
              "//ArmA Parameter\r\n-nosplash\r\n-name=J\xe4ger\r\n-world=empty\r\n-cpuCount=4\r\n");
    EXPECT_EQ(folder.read("settingsarmalog.log"), "//ArmA parameterlog\r\n1\r\n0\r\n1\r\n1\r\n");
    EXPECT_EQ(folder.read("settingsmod.log"), kMods);
    EXPECT_EQ(folder.read("settingsmodlog.log"), "//Modortnerlog\r\n0\r\n0\r\n");
    EXPECT_EQ(current(list("List1")), 3);
    EXPECT_EQ(current(list("List2")), 1);
    EXPECT_TRUE(desktop.messages.empty());
}

// Ctrl+Down moves the current @ACE below @CBA, and Ctrl+Up moves -world=empty from row 2 to the
// top, where a third Ctrl+Up changes nothing. Ticks travel with their entries, the current row
// follows the moved one, and the files change only at the save.
TEST_F(MainWindowTest, MovedEntriesKeepTheirTicksAndAreSavedAndStartedInTheirNewOrder) {
    folder.write("Pfad.log", "C:/Spiele/ArmA/ArmA.exe\r\n");
    open();
    CheckBoxList* mods = list("List2");
    CheckBoxList* parameters = list("List1");
    // @ACE (not ticked) below @CBA; -world=empty (ticked) to the top.
    clickItem("List2", 0);
    QTest::keyClick(mods, Qt::Key_Down, Qt::ControlModifier);
    clickItem("List1", 2);
    QTest::keyClick(parameters, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(parameters, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(parameters, Qt::Key_Up, Qt::ControlModifier); // already at the top
    EXPECT_EQ(texts(mods), QStringList({"@CBA", "@ACE"}));
    EXPECT_EQ(ticks(mods), std::vector<bool>({true, false}));
    EXPECT_EQ(texts(parameters), QStringList({"-world=empty", "-nosplash", "-name=J\u00e4ger"}));
    EXPECT_EQ(ticks(parameters), std::vector<bool>({true, true, false}));
    EXPECT_EQ(current(parameters), 0);
    expectFilesUnchanged();

    clickCheckBox("List2", 1);
    // The start line is the stored path, then every ticked parameter and then "-mod=" for every
    // ticked mod folder, each in list order; "-name=Jäger" is unticked and left out.
    EXPECT_EQ(window->startCommandPreview(),
              "C:/Spiele/ArmA/ArmA.exe -world=empty -nosplash -mod=@CBA -mod=@ACE");

    action("save")->trigger();
    EXPECT_EQ(folder.read("settingsarma.log"),
              "//ArmA Parameter\r\n-world=empty\r\n-nosplash\r\n-name=J\xe4ger\r\n");
    EXPECT_EQ(folder.read("settingsarmalog.log"), "//ArmA parameterlog\r\n1\r\n1\r\n0\r\n");
    EXPECT_EQ(folder.read("settingsmod.log"), "//Modortner\r\n@CBA\r\n@ACE\r\n");
    EXPECT_EQ(folder.read("settingsmodlog.log"), "//Modortnerlog\r\n1\r\n1\r\n");

    // The next start of the launcher shows them in that order.
    window.reset();
    open();
    EXPECT_EQ(texts(list("List2")), QStringList({"@CBA", "@ACE"}));
    EXPECT_EQ(texts(list("List1")), QStringList({"-world=empty", "-nosplash", "-name=J\u00e4ger"}));
}

TEST_F(MainWindowTest, EndingWithoutSavingLeavesTheFilesAsTheyWere) {
    // Three ways of closing without a save, each tried with a new window over the same unsaved
    // files.
    const std::vector<std::pair<const char*, std::function<void(MainWindowTest&)>>> ways = {
        {"beenden", [](MainWindowTest& t) { t.click("Command7"); }},
        {"&exit", [](MainWindowTest& t) { t.action("exit")->trigger(); }},
        {"title bar", [](MainWindowTest& t) { t.window->close(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        open();
        add("Text1", "@neu");
        clickCheckBox("List1", 1);
        // Opens the game path dialog, so every way of closing also meets a second open window.
        action("exe")->trigger();
        end(*this);
        // The caption shown in the trace names the way that was used.
        EXPECT_FALSE(window->isVisible());
        // "beenden" and "&exit" close every window; the title bar closes its own.
        EXPECT_EQ(window->gamePathDialog()->isVisible(), std::string(name) == "title bar");
        expectFilesUnchanged();
        // Opening the path dialog without entering a path writes no Pfad.log.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.file("Pfad.log").string())));
    }
}

// Trace: "@neu" becomes row 2 and is ticked, so the mod files gain a third line and a third mark
// "1". The parameter file keeps its fixture bytes, and the game path dialog closes together with
// the main window.
TEST_F(MainWindowTest, SpeichernUndBeendenStoresTheChangesAndClosesEveryWindow) {
    open();
    add("Text1", "@neu");
    clickCheckBox("List2", 2);
    action("exe")->trigger();
    ASSERT_TRUE(window->gamePathDialog()->isVisible());
    click("Command2");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->gamePathDialog()->isVisible());
    EXPECT_EQ(folder.read("settingsmod.log"), "//Modortner\r\n@ACE\r\n@CBA\r\n@neu\r\n");
    EXPECT_EQ(folder.read("settingsmodlog.log"), "//Modortnerlog\r\n0\r\n1\r\n1\r\n");
    EXPECT_EQ(folder.read("settingsarma.log"), kParameters);
}

// The script writes each argument it gets on its own line into a temporary file and then renames
// it. Because of the rename, the wait below never sees a half-written file.
TEST_F(MainWindowTest, ArmAStartenStartsTheGameWithTheTickedEntriesAndClosesEveryWindow) {
#ifdef _WIN32
    GTEST_SKIP() << "the game here is a shell script; on Windows the launcher core's tests "
                    "start a recorder program";
#endif
    // A stand-in for the game that writes its arguments, one a line.
    const std::filesystem::path game = folder.file("spiel");
    const std::filesystem::path written = folder.file("argumente");
    // The generated script starts with a shebang; the path of the argument file is built into it
    // when it is written.
    folder.write("spiel", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                              written.string() + ".tmp\"\nmv \"" + written.string() + ".tmp\" \"" +
                              written.string() + "\"\n");
    // The default replace option sets the permissions to owner read, write and execute, so the
    // script can be run.
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    folder.write("Pfad.log", game.string() + "\r\n");

    open();
    add("Text1", "@Neu Mod");
    clickCheckBox("List2", 2);
    action("exe")->trigger();
    click("Command1");

    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->gamePathDialog()->isVisible());
    // The game runs on its own after the window closes, so the test waits up to ten seconds for
    // the file to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(written); }, 10000));
    // Each ticked entry arrives as one argument, so "-mod=@Neu Mod" keeps its blank; the mod file
    // was saved before the start.
    EXPECT_EQ(folder.read("argumente"), "-nosplash\n-world=empty\n-mod=@CBA\n-mod=@Neu Mod\n");
    EXPECT_EQ(folder.read("settingsmod.log"), "//Modortner\r\n@ACE\r\n@CBA\r\n@Neu Mod\r\n");
}

namespace {

// Settings files the player write-protected on purpose, and a game that only
// records how it was started.
class WriteProtectedStart : public MainWindowTest {
  protected:
    // Removes every write bit from the four settings files and then notes the folder's entries, so
    // a test can tell whether anything, a temporary file included, was created.
    void SetUp() override {
        MainWindowTest::SetUp();
        // A game path is needed for a start; the recorder set in openRecording keeps that path
        // from being run.
        folder.write("Pfad.log", "/spiele/arma.exe\r\n");
        for (const char* name :
             {"settingsarma.log", "settingsarmalog.log", "settingsmod.log", "settingsmodlog.log"})
            std::filesystem::permissions(folder.file(name),
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        // Taken after the permissions change, as the baseline folderEntries() is compared with.
        names = folderEntries();
    }
    // Replaces the real program start with a recorder: it keeps each command line and returns a
    // default Status, after which the window closes as after a successful start. The int argument
    // is ignored.
    MainWindow& openRecording() {
        open();
        window->setProgramStart([this](const std::string& commandLine, int) {
            started.push_back(commandLine);
            return launcher::Status{};
        });
        return *window;
    }
    // Names of the folder's entries, each followed by a "/".
    std::string folderEntries() const {
        std::string joined;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            joined += entry.path().filename().string() + "/";
        return joined;
    }
    std::vector<std::string> started;
    std::string names;
};

} // namespace

// Lists that are still as loaded need no save, so the start asks nothing, writes nothing and
// closes the window.
TEST_F(WriteProtectedStart, ListsAsLoadedStartTheGameWithoutWritingAnything) {
    openRecording();
    click("Command1");
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(started,
              std::vector<std::string>{"/spiele/arma.exe -nosplash -world=empty -mod=@CBA"});
    EXPECT_FALSE(window->isVisible());
    expectFilesUnchanged();
    EXPECT_EQ(folderEntries(), names);
}

// A changed list that cannot be saved brings up a question naming the write protection. On "Nein"
// nothing starts, the window stays open and the new tick on @ACE remains in the list; on "Ja" the
// game starts with @ACE in its list place. Neither answer touches the files or the folder.
TEST_F(WriteProtectedStart, ChangedListsThatCannotBeSavedAskAndStartOnlyOnJa) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Ja" : "Nein");
        desktop.messages.clear();
        // The recorder gives this value as the answer to the question.
        desktop.answer = [yes](const platform::ShownMessage&) { return yes; };
        openRecording();
        clickCheckBox("List2", 0); // @ACE ticked as well
        click("Command1");
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].style, platform::kMessageQuestion);
        EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromUtf8("schreibgeschützt")))
            << desktop.messages[0].text.toStdString();
        EXPECT_TRUE(desktop.messages[0].text.contains("trotzdem"));
        if (yes) {
            EXPECT_EQ(started, std::vector<std::string>{
                                   "/spiele/arma.exe -nosplash -world=empty -mod=@ACE -mod=@CBA"});
            EXPECT_FALSE(window->isVisible());
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(ticks(list("List2")), std::vector<bool>({true, true}));
        }
        expectFilesUnchanged();
        EXPECT_EQ(folderEntries(), names);
    }
}

namespace {

// One case of a failing start, with the text the error message must contain.
struct StartFailure {
    const char* name;
    const char* pathFile; // content of Pfad.log; nullptr for none
    const char* named;    // part of the message
};

// Prints the case by its name in gtest's output.
void PrintTo(const StartFailure& failure, std::ostream* out) {
    *out << failure.name;
}

// Runs the failure test once per StartFailure case.
class ArmAStartenFails : public MainWindowTest,
                         public ::testing::WithParamInterface<StartFailure> {};

} // namespace

// The lists are saved before the game path is checked: the file holds "-neu" although the start
// failed and the window stayed open with one error.
TEST_P(ArmAStartenFails, SaysSoAndStaysOpenWithTheListsSaved) {
    if (GetParam().pathFile)
        folder.write("Pfad.log", GetParam().pathFile);
    open();
    add("Text2", "-neu");
    click("Command1");
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
    EXPECT_TRUE(desktop.messages[0].text.contains(GetParam().named))
        << desktop.messages[0].text.toStdString();
    EXPECT_EQ(texts(list("List1")).last(), "-neu");
    EXPECT_NE(folder.read("settingsarma.log").find("-neu\r\n"), std::string::npos);
}

// No Pfad.log, an empty line in it, and a path to a program that does not exist.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, ArmAStartenFails,
    ::testing::Values(StartFailure{"NoPathFile", nullptr, "kein Pfad"},
                      StartFailure{"EmptyPath", "\r\n", "kein Pfad"},
                      StartFailure{"MissingProgram", "/gibt/es/nicht/ArmA.exe\r\n", "ArmA.exe"}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return info.param.name; });

// Each way of saving meets a blocked mod file. Each reports one message naming that file and
// leaves the window open. The current rows stay as they were: List1 row 2, made current by the
// addition, and List2 row 0, not the last rows a successful save would choose.
TEST_F(MainWindowTest, AFailedSaveIsReportedAndNeverFollowedByAnExit) {
    const std::vector<std::pair<const char*, std::function<void(MainWindowTest&)>>> ways = {
        {"speichern && beenden", [](MainWindowTest& t) { t.click("Command2"); }},
        {"&speichern", [](MainWindowTest& t) { t.action("save")->trigger(); }},
        {"ArmA starten", [](MainWindowTest& t) { t.click("Command1"); }},
    };
    // A start that got that far would succeed, so only the failed save can keep the window open.
    folder.write("Pfad.log", "/bin/true\r\n");
    for (const auto& [name, save] : ways) {
        SCOPED_TRACE(name);
        desktop.messages.clear();
        open();
        add("Text2", "-neu");
        clickItem("List2", 0);
        blockSaving();
        save(*this);
        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].title, "Fehler");
        // "ArmA starten" asks whether to start anyway; unanswered it is "Nein".
        EXPECT_EQ(desktop.messages[0].style, std::string_view(name) == "ArmA starten"
                                                 ? platform::kMessageQuestion
                                                 : platform::kMessageError);
        EXPECT_TRUE(desktop.messages[0].text.contains("settingsmod.log"))
            << desktop.messages[0].text.toStdString();
        EXPECT_EQ(texts(list("List1")).last(), "-neu");
        EXPECT_EQ(current(list("List1")), 2) << "current entries as they were";
        EXPECT_EQ(current(list("List2")), 0);
        EXPECT_EQ(folder.read("settingsarma.log"), kParameters);
        // Puts the mod file back in place of the folder, so the next way starts from the fixture
        // bytes again.
        std::filesystem::remove(folder.file("settingsmod.log"));
        folder.write("settingsmod.log", kMods);
    }
}

// With the marks file replaced by a folder, the load reports it by name and still shows both
// lists; the mod folders then all read as unticked.
TEST_F(MainWindowTest, AnUnreadableFileIsReportedAndTheRestIsShown) {
    std::filesystem::remove(folder.file("settingsmodlog.log"));
    std::filesystem::create_directory(folder.file("settingsmodlog.log"));
    open();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_TRUE(desktop.messages[0].text.contains("settingsmodlog.log"))
        << desktop.messages[0].text.toStdString();
    EXPECT_EQ(texts(list("List1")), QStringList({"-nosplash", "-name=Jäger", "-world=empty"}));
    EXPECT_EQ(ticks(list("List1")), std::vector<bool>({true, false, true}));
    EXPECT_EQ(texts(list("List2")), QStringList({"@ACE", "@CBA"}));
    EXPECT_EQ(ticks(list("List2")), std::vector<bool>({false, false}));
}

namespace {

// A game folder as the mod folder search finds it.
class ModFolderSearch : public MainWindowTest {
  protected:
    // Builds a game folder of standard folders, mod folders, names with a dot and two files. The
    // browser handler records each request and returns `answer`, where an empty answer stands for
    // a cancel.
    void SetUp() override {
        MainWindowTest::SetUp();
        // cleanPath gives the same form of the path the handler hands back, so comparisons with it
        // match.
        game = QDir::cleanPath(QString::fromStdString(folder.file("ArmA").string()));
        // "addons" first: where names differing in case are one folder
        // (Windows), that one keeps the small letters.
        for (const char* name :
             {"addons", "AddOns", "Campaigns", "Dta", "Keys", "Missions", "MPMissions", "Templates",
              "@ACE", "@Neu", "Mod.1.2", ".versteckt"})
            ASSERT_TRUE(QDir(game).mkpath(name));
        // Two empty files: only "readme", which has no dot, turns up in the search result.
        for (const char* name : {"readme", "ArmA.exe"}) {
            QFile file(game + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        setFolderBrowserHandler([this](const FolderBrowseRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }

    QString game;
    QString answer;
    std::vector<FolderBrowseRequest> requests;
};

} // namespace

// After the search the list holds the entries it had, then "@Neu", "addons" and "readme", all
// unticked, while @ACE is not added a second time. "AddOns" and the other standard folders stay
// out, and so do "Mod.1.2" and ".versteckt", whose names contain a dot.
TEST_F(ModFolderSearch, AddsTheNamesWithoutDotThatAreNoStandardFolders) {
    open();
    answer = game;
    click("Command8");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "ArmA Hauptordner suchen.");
    EXPECT_TRUE(requests[0].initialFolder.isEmpty());
    EXPECT_EQ(requests[0].owner, window.get());
    EXPECT_FALSE(requests[0].includeFiles);
    EXPECT_FALSE(requests[0].statusLine);
    EXPECT_TRUE(requests[0].rootFolder.isEmpty());
    const QStringList found{"@ACE", "@CBA", "@Neu", "addons", "readme"};
    EXPECT_EQ(texts(list("List2")), found);
    EXPECT_EQ(ticks(list("List2")), std::vector<bool>({false, true, false, false, false}));
    EXPECT_EQ(window->settings().modFolders.size(), 5u);

    // The menu entry does the same; a second search adds nothing.
    action("auto")->trigger();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(texts(list("List2")), found);

    answer.clear(); // cancelled
    click("Command8");
    EXPECT_EQ(texts(list("List2")), found);
    EXPECT_TRUE(desktop.messages.empty());
    expectFilesUnchanged();
}

// In ArmA 3's own game folder the search gives the mods and the Creator
// DLCs, the DLCs shown by their names; the game's own folders stay out.
TEST_F(ModFolderSearch, InArma3sGameFolderModsAndCreatorDlcsByTheirNames) {
    // A second game folder beside the first. Of the folders made here only "@ace", "@CBA_A3", "vn"
    // and "GM" are taken; "@ace" is a new entry next to "@ACE", so the duplicate check tells case
    // apart. The DLC folders show their names but store their folder names.
    const QString arma = game + "/../Arma 3";
    for (const char* name : {"!Workshop", "Addons", "BattlEye", "Jets", "Launcher", "legal",
                             "steam_shader_cache", "@CBA_A3", "@ace", "vn", "GM"})
        ASSERT_TRUE(QDir(arma).mkpath(name));
    QFile program(arma + "/arma3_x64.exe");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    open();
    answer = QDir::cleanPath(arma);
    click("Command8");
    const QStringList found{"@ACE",
                            "@CBA",
                            "@ace",
                            "@CBA_A3",
                            "Global Mobilization - Cold War Germany",
                            "S.O.G. Prairie Fire"};
    EXPECT_EQ(texts(list("List2")), found);
    std::vector<std::string> stored;
    for (const auto& entry : window->settings().modFolders)
        stored.push_back(entry.text);
    EXPECT_EQ(stored, (std::vector<std::string>{"@ACE", "@CBA", "@ace", "@CBA_A3", "GM", "vn"}));
    EXPECT_TRUE(desktop.messages.empty());
}

// Names that Windows-1252 cannot encode are left out, and both are named in a single error
// message.
TEST_F(ModFolderSearch, NamesTheFilesCannotHoldAreNamedInOneMessage) {
    for (const char* name : {"@Ωmega", "@Жук"})
        ASSERT_TRUE(QDir(game).mkpath(QString::fromUtf8(name)));
    open();
    answer = game;
    click("Command8");
    EXPECT_EQ(texts(list("List2")), QStringList({"@ACE", "@CBA", "@Neu", "addons", "readme"}));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromUtf8("@Ωmega")));
    EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromUtf8("@Жук")));
}

// On Linux a folder name can hold a byte that is not valid UTF-8 or a line break. Each skipped
// name gets one line with its reason: the break shows as a pilcrow and the bad byte as U+FFFD, so
// the message holds exactly two line breaks.
TEST_F(ModFolderSearch, EachSkippedNameIsShownOnOneLineWithItsOwnReason) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names hold neither line breaks nor bytes outside UTF-16";
#endif
    // Names a folder on Linux may have that the settings files cannot hold.
    const std::filesystem::path gameFolder = game.toStdString();
    for (const char* name : {"@kaputt\xFF", "zwei\nZeilen"})
        ASSERT_TRUE(std::filesystem::create_directory(gameFolder / name));
    open();
    answer = game;
    click("Command8");
    ASSERT_EQ(desktop.messages.size(), 1u);
    const QString text = desktop.messages[0].text;
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_TRUE(text.contains(QString::fromUtf8(
        "\u201Ezwei\u00B6Zeilen\u201C: Der Name enth\u00E4lt einen Zeilenumbruch.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QString::fromUtf8("\u201E@kaputt\uFFFD\u201C: Der Name ist kein g\u00FCltiger Text")))
        << text.toStdString();
    EXPECT_EQ(text.count('\n'), 2) << text.toStdString();
}

// With 997 entries only two more fit under the limit of 999: "@ACE" and "@Neu" are taken, and
// "addons" and "readme" are named at the end of the error.
TEST_F(ModFolderSearch, AFullListTakesNoMoreAndNamesWhatItLeftOut) {
    std::vector<std::string> lines{"//Modortner"};
    for (int i = 1; i <= 997; ++i)
        lines.push_back("@m" + std::to_string(i));
    folder.write("settingsmod.log", crlfLines(lines));
    open();
    answer = game;
    click("Command8");
    EXPECT_EQ(count(list("List2")), 999);
    EXPECT_EQ(window->settings().modFolders.size(), 999u);
    // Found in the order "@ACE", "@Neu", "addons", "readme": two still fit.
    EXPECT_EQ(texts(list("List2")).mid(997), QStringList({"@ACE", "@Neu"}));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_TRUE(desktop.messages[0].text.endsWith("999 Einträge. Diese 2 Namen wurden nicht "
                                                  "aufgenommen:\naddons\nreadme"))
        << desktop.messages[0].text.toStdString();
}

// 5,001 folders "@m0000" to "@m5000" (arg pads to four digits) plus "@Neu", "addons" and "readme"
// make 5,004 new names. 997 fit, so 4,007 are left out. With the recorder's handler removed, the
// real box opens; the zero-delay timer runs inside its event loop, reads it and accepts it.
TEST_F(ModFolderSearch, ThousandsOfNamesLeftOutGiveABoxWithinTheScreen) {
    for (int i = 0; i < 5001; ++i)
        ASSERT_TRUE(QDir(game).mkdir(QStringLiteral("@m%1").arg(i, 4, 10, QChar(u'0'))));
    open();
    answer = game;
    platform::setMessageHandler({}); // the real box, closed from a timer
    int boxHeight = -1;
    QString shown, details;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxHeight = box->frameGeometry().height();
        shown = box->text();
        details = box->detailedText();
        box->accept();
    });
    click("Command8");
    EXPECT_EQ(count(list("List2")), 999);
    const QScreen* screen = window->screen();
    EXPECT_GT(boxHeight, 0);
    EXPECT_LE(boxHeight, screen->availableGeometry().height());
    // Besides "@ACE" and "@CBA" the list took 997 of the 5,004 new names.
    EXPECT_TRUE(shown.contains(QStringLiteral("Diese 4007 Namen"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("weitere Zeilen"))) << shown.toStdString();
    // The details hold every name left out, one a line, below the first line.
    const QStringList detailLines = details.split(u'\n');
    EXPECT_EQ(detailLines.size(), 1 + 4007);
    EXPECT_TRUE(detailLines.contains(QStringLiteral("@m5000")));
    EXPECT_TRUE(detailLines.contains(QStringLiteral("readme")));
}

TEST_F(MainWindowTest, EntriesNoStartCanPassOnAreNamedWhenTheWindowOpens) {
    // The length argument keeps the embedded NUL: 18 bytes of header, 5 for "-ok" and 6 for "-a",
    // NUL, "b" and CRLF make 29. Both entries load, and the message shows the NUL as "<NUL>".
    folder.write("settingsarma.log", std::string("//ArmA Parameter\r\n-ok\r\n-a\0b\r\n", 29));
    open();
    EXPECT_EQ(texts(list("List1")).size(), 2);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromUtf8("\u201E-a<NUL>b\u201C")))
        << desktop.messages[0].text.toStdString();
}

TEST_F(MainWindowTest, AStrayCrShowsAsThePilcrowAndTheEntryKeepsItsTick) {
    // A CR before the CRLF and one inside a line each stay part of their entry and show as a
    // pilcrow. The marks 0,1,1 stay with their entries, and the save writes both files back byte
    // for byte.
    const std::string parameters = "//ArmA Parameter\r\n-nosplash\r\r\n-a\rb\r\n-x\r\n";
    const std::string marks = "//ArmA parameterlog\r\n0\r\n1\r\n1\r\n";
    folder.write("settingsarma.log", parameters);
    folder.write("settingsarmalog.log", marks);
    open();
    const CheckBoxList* view = list("List1");
    ASSERT_EQ(count(view), 3);
    EXPECT_EQ(view->text(0), QString::fromUtf8("-nosplash\u00B6"));
    EXPECT_EQ(view->text(1), QString::fromUtf8("-a\u00B6b"));
    EXPECT_EQ(ticks(view), std::vector<bool>({false, true, true}));
    action("save")->trigger();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(folder.read("settingsarma.log"), parameters);
    EXPECT_EQ(folder.read("settingsarmalog.log"), marks);
}

TEST_F(MainWindowTest, ADanglingLinkIsNamedAtLoadAndNothingIsWrittenThroughItByAStart) {
    // settingsmod.log becomes a link to a file in a folder that does not exist; systems without
    // symbolic links skip the test.
    std::filesystem::remove(folder.file("settingsmod.log"));
    std::error_code ec;
    std::filesystem::create_symlink(folder.file("fort") / "mods.log",
                                    folder.file("settingsmod.log"), ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();
    folder.write("Pfad.log", "/spiele/arma.exe\r\n");
    open();
    // The recorder keeps the start from running anything.
    window->setProgramStart([](const std::string&, int) { return launcher::Status{}; });
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Fehler");
    EXPECT_TRUE(desktop.messages[0].text.contains("settingsmod.log"));
    EXPECT_TRUE(desktop.messages[0].text.contains("mods.log"));
    EXPECT_EQ(count(list("List2")), 0);
    // The empty mod list is unchanged since the load, so the start writes nothing: the link stays
    // a link and its target folder is never created.
    click("Command1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("settingsmod.log")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("fort")));
}

// F1 on the window shows the help as an Ok message of five lines joined by '\n'.
TEST_F(MainWindowTest, HelpShowsFiveLinesTitledHilfe) {
    open();
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Hilfe");
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageOk);
    const QStringList lines = desktop.messages[0].text.split('\n');
    EXPECT_EQ(lines,
              QStringList({"Der Sarnhold bietet dem user die möglichkeit schnell und einfach ArmA "
                           "mit verschiedenen Mods und Startparametern zu starten.",
                           "Unter Programme / exit wird das Programm beendet.",
                           "Unter Edit / ArmA.exe wird der Startpfad eingegeben.",
                           "Modordner können durch Eingabe des Namen in die Liste aufgenommen "
                           "werden, oder gelöscht werden.",
                           "Weitere Produkte enthält einige links zu anderen Tools der Kelvoran "
                           "Gruppe."}));
}

namespace {

// Declared ahead because each Shortcut's check takes a MenuShortcut.
class MenuShortcut;

// One shortcut case: the key, its modifiers, the box that holds the focus and the check run after
// the key.
struct Shortcut {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // When this is nullptr the key goes to Command1, which holds the focus when the window opens.
    const char* focus; // the control that has the focus, nullptr for "ArmA starten"
    std::function<void(MenuShortcut&)> check;
};

// Prints the case by its name in gtest's output.
void PrintTo(const Shortcut& shortcut, std::ostream* out) {
    *out << shortcut.name;
}

// The folder-browser handler counts each search and returns an empty path, so a search triggered
// by Ctrl+F is cancelled and changes nothing.
class MenuShortcut : public MainWindowTest, public ::testing::WithParamInterface<Shortcut> {
  public:
    void SetUp() override {
        MainWindowTest::SetUp();
        setFolderBrowserHandler([this](const FolderBrowseRequest&) {
            ++searches;
            return QString();
        });
    }

    // The address of the build, or else the help page's section about the page.
    void opened(const char* configured, const char* section) const {
        // Exactly one address is opened, and the helper accepts either the address set in the
        // build or the shipped help page's named section.
        ASSERT_EQ(desktop.openedAddresses.size(), 1u);
        EXPECT_TRUE(platform::testing::opensSetAddressOrShippedPage(
            desktop.openedAddresses[0], configured, QString::fromLatin1(section)));
    }

    // Counts the folder searches; it starts at zero in every test.
    int searches = 0;
};

} // namespace

// When a box holds the focus, an "x" is typed into it first, so the shortcut meets a line edit
// with text in it and must still trigger its menu entry.
TEST_P(MenuShortcut, WorksAsAClickAlsoInATextBox) {
    const Shortcut& shortcut = GetParam();
    open();
    QWidget* target = button("Command1");
    if (shortcut.focus) {
        target = edit(shortcut.focus);
        target->setFocus();
        QTest::keyClicks(target, "x");
    }
    QTest::keyClick(target, shortcut.key, shortcut.modifiers);
    shortcut.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, MenuShortcut,
    ::testing::Values(
        Shortcut{"F1", Qt::Key_F1, Qt::NoModifier, "Text1",
                 [](MenuShortcut& t) {
                     // F1 shows the help even when the focus is in a text box.
                     ASSERT_EQ(t.desktop.messages.size(), 1u);
                     EXPECT_EQ(t.desktop.messages[0].title, "Hilfe");
                 }},
        Shortcut{"CtrlS", Qt::Key_S, Qt::ControlModifier, "Text2",
                 [](MenuShortcut& t) {
                     // Saving makes the last entry of each list current.
                     EXPECT_EQ(t.current(t.list("List1")), 2);
                     EXPECT_EQ(t.current(t.list("List2")), 1);
                     // Ctrl+S saves and leaves the window open.
                     EXPECT_TRUE(t.window->isVisible());
                 }},
        Shortcut{"CtrlA", Qt::Key_A, Qt::ControlModifier, "Text1",
                 [](MenuShortcut& t) {
                     // Ctrl+A opens the game path dialog, and the box still holds its "x".
                     ASSERT_NE(t.window->gamePathDialog(), nullptr);
                     EXPECT_TRUE(t.window->gamePathDialog()->isVisible());
                     EXPECT_EQ(t.edit("Text1")->text(), "x");
                 }},
        Shortcut{"CtrlF", Qt::Key_F, Qt::ControlModifier, nullptr,
                 [](MenuShortcut& t) { EXPECT_EQ(t.searches, 1); }},
        Shortcut{"CtrlM", Qt::Key_M, Qt::ControlModifier, nullptr,
                 [](MenuShortcut& t) { t.opened(KELVORAN_FORUM_URL, "kelvoran"); }},
        Shortcut{"CtrlL", Qt::Key_L, Qt::ControlModifier, nullptr,
                 [](MenuShortcut& t) { t.opened(KELVORAN_TOPIC_URL, "taldrun-und-vellmark"); }},
        Shortcut{"CtrlD", Qt::Key_D, Qt::ControlModifier, "Text2",
                 [](MenuShortcut& t) { t.opened(KELVORAN_TOPIC_URL, "taldrun-und-vellmark"); }},
        Shortcut{"CtrlCInATextBox", Qt::Key_C, Qt::ControlModifier, "Text1",
                 [](MenuShortcut& t) { t.opened(KELVORAN_CLAN_URL, "clan"); }}),
    [](const ::testing::TestParamInfo<Shortcut>& info) { return info.param.name; });

// The tooltip is built again on each ToolTip event from Pfad.log as it is on disk and from the
// current ticks, so writing the file between calls changes the result. A line of blanks counts as
// no path. For a line that starts the game through Steam, "-noLauncher" is put in after it, but
// Pfad.log keeps the line as written.
TEST_F(MainWindowTest, TheToolTipOfArmAStartenShowsTheCommandLineOfTheMoment) {
    open();
    QPushButton* start = button("Command1");
    const auto toolTip = [&] {
        // sendEvent delivers the event at once, so toolTip() below already holds the text built
        // for it.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), start->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(start, &event);
        return start->toolTip();
    };
    EXPECT_TRUE(toolTip().contains("Kein Pfad"));
    // Blanks are no path either: a start would refuse them, so no command line is shown.
    folder.write("Pfad.log", "   \r\n");
    EXPECT_TRUE(toolTip().contains("Kein Pfad")) << toolTip().toStdString();

    folder.write("Pfad.log", "C:/Spiele/ArmA/ArmA.exe\r\n");
    EXPECT_EQ(toolTip(), "C:/Spiele/ArmA/ArmA.exe -nosplash -world=empty -mod=@CBA");
    clickCheckBox("List2", 0);
    folder.write("Pfad.log", "D:/ArmA/ArmA.exe\r\n");
    EXPECT_EQ(toolTip(), "D:/ArmA/ArmA.exe -nosplash -world=empty -mod=@ACE -mod=@CBA");
    // Steam's start of the game: what runs carries -noLauncher, though the
    // stored line does not.
    folder.write("Pfad.log", "/usr/games/steam -applaunch 107410\r\n");
    EXPECT_EQ(toolTip(), "/usr/games/steam -applaunch 107410 -noLauncher -nosplash -world=empty "
                         "-mod=@ACE -mod=@CBA");
    EXPECT_EQ(folder.read("Pfad.log"), "/usr/games/steam -applaunch 107410\r\n");
    expectFilesUnchanged();
}

namespace {

// A Steam library with two Workshop items of a group's preset, and a file
// chooser that answers in place of the user.
class PresetMenu : public MainWindowTest {
  protected:
    // Two Workshop items are added to the fake Steam home; their paths are the entry texts an
    // import adds. The file chooser handler records each choice and returns `answer`.
    void SetUp() override {
        MainWindowTest::SetUp();
        cba = steam.addWorkshopItem("450814997", "name = \"CBA_A3\";");
        ace = steam.addWorkshopItem("463939057", "name = \"ace\";");
        setFileChooserHandler([this](const FileChoice& choice) {
            choices.push_back(choice);
            return answer;
        });
    }
    // The chooser handler is cleared before the base TearDown, since it captures this fixture.
    void TearDown() override {
        setFileChooserHandler({});
        MainWindowTest::TearDown();
    }
    // The stored mod folder entries as text and tick, in list order.
    std::vector<std::pair<std::string, bool>> entries() const {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& entry : window->settings().modFolders)
            out.emplace_back(entry.text, entry.marked);
        return out;
    }
    // An entry as the search adds it: the path with the separators Steam's
    // list of libraries uses ("/" in the fake one).
    static std::string utf8(const QString& path) { return path.toStdString(); }

    // The fake home is declared before the Windows registry entry, so it already exists when that
    // entry takes its folder.
    sarnhold::testing::FakeSteamHome steam;
#ifdef _WIN32
    // Steam for Windows is found through the registry, not the home folder.
    const sarnhold::testing::ScopedSteamPath registry{steam.steamFolder()};
#endif
    QString cba, ace;
    QString answer;
    std::vector<FileChoice> choices;
};

// A preset with three mods, one DLC and CRLF line endings: "ace" exists as a Workshop item, "TFAR"
// does not, and "@CBA" is a local folder.
const char* const kGroupPreset =
    "<html>\r\n<head>\r\n<meta name=\"arma:Type\" content=\"preset\" />\r\n"
    "<meta name=\"arma:PresetName\" content=\"Gruppe\" />\r\n</head>\r\n<body>\r\n"
    "<table>\r\n"
    "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">ace</td>"
    "<td><span class=\"from-steam\">Steam</span></td><td><a "
    "href=\"https://steamcommunity.com/sharedfiles/filedetails/?id=463939057\" "
    "data-type=\"Link\">x</a></td></tr>\r\n"
    "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">TFAR</td>"
    "<td><span class=\"from-steam\">Steam</span></td><td><a "
    "href=\"https://steamcommunity.com/sharedfiles/filedetails/?id=894678801\" "
    "data-type=\"Link\">x</a></td></tr>\r\n"
    "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">@CBA</td>"
    "<td><span class=\"from-local\">Local</span></td></tr>\r\n"
    "</table>\r\n<table><tr data-type=\"DlcContainer\"><td data-type=\"DisplayName\">Apex</td>"
    "</tr></table>\r\n</body>\r\n</html>\r\n";

} // namespace

// The import adds the Workshop path of "ace" and ticks it, ticks "@CBA" and unticks "@ACE", which
// is not in the preset. "TFAR" is reported with its link, and "Apex" is named too. The ace entry
// stores its path but shows "ace", and nothing is written until a save.
TEST_F(PresetMenu, ImportTicksExactlyThePresetsModsAndNamesTheMissingOnes) {
    folder.write("gruppe.html", kGroupPreset);
    open();
    answer = QString::fromStdString(folder.file("gruppe.html").string());
    action("presetImport")->trigger();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].mode, FileChoice::Open);
    EXPECT_EQ(choices[0].owner, window.get());
    EXPECT_TRUE(choices[0].filter.contains("*.html"));

    const std::vector<std::pair<std::string, bool>> expected = {
        {utf8(ace), true}, {"@CBA", true}, {"@ACE", false}};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(list("List2")->shownText(0), "ace");
    ASSERT_EQ(desktop.messages.size(), 1u);
    const platform::ShownMessage& shown = desktop.messages[0];
    EXPECT_EQ(shown.title, "Preset importieren");
    EXPECT_TRUE(shown.text.contains("2 von 3 Mods")) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(
        "TFAR\u201C: https://steamcommunity.com/sharedfiles/filedetails/?id=894678801"))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("\u201EApex\u201C")) << shown.text.toStdString();
    expectFilesUnchanged(); // stored with the next save only
}

// A cancel shows nothing. A page without the preset meta, a file that does not exist and each
// cut-off copy bring one error apiece and leave the entries as they were.
TEST_F(PresetMenu, AFileThatIsNoPresetOrACancelChangesNothing) {
    folder.write("liste.html",
                 "<html><body><table><tr data-type=\"ModContainer\">"
                 "<td data-type=\"DisplayName\">@CBA</td></tr></table></body></html>");
    open();
    const auto before = entries();
    answer.clear();
    action("presetImport")->trigger();
    EXPECT_TRUE(desktop.messages.empty());
    // Cut off as a broken download leaves it: inside its mod table, in the
    // head, right after <body>, right after the mod table, inside the DLC list.
    const std::string whole = kGroupPreset;
    // Cut points in the preset: the +6 and +8 skip the lengths of "<body>" and "</table>", so
    // those cuts fall just after the tags.
    const std::pair<const char*, std::size_t> cuts[] = {
        {"abgeschnitten.html",
         whole.find("<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">TFAR")},
        {"abgeschnitten-kopf.html", whole.find("<meta name=\"arma:PresetName\"")},
        {"abgeschnitten-body.html", whole.find("<body>") + 6},
        {"abgeschnitten-modliste.html", whole.find("</table>") + 8},
        {"abgeschnitten-dlcs.html", whole.find("DlcContainer")},
    };
    for (const auto& [name, at] : cuts)
        folder.write(name, whole.substr(0, at));
    for (const char* file :
         {"liste.html", "fehlt.html", "abgeschnitten.html", "abgeschnitten-kopf.html",
          "abgeschnitten-body.html", "abgeschnitten-modliste.html", "abgeschnitten-dlcs.html"}) {
        SCOPED_TRACE(file);
        desktop.messages.clear();
        answer = QString::fromStdString(folder.file(file).string());
        action("presetImport")->trigger();
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].title, "Fehler");
        EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
        EXPECT_EQ(entries(), before);
        // 13 is the length of "abgeschnitten", which marks the cut-off copies; their errors also
        // say the file is incomplete.
        if (std::string_view(file).substr(0, 13) == "abgeschnitten") {
            EXPECT_TRUE(desktop.messages[0].text.contains("unvollst\u00E4ndig"))
                << desktop.messages[0].text.toStdString();
        }
    }
}

// A whole preset without a mod would take every tick away: asked first, and
// "Nein" changes nothing.
TEST_F(PresetMenu, APresetWithoutModsAsksBeforeTakingEveryTick) {
    // A valid preset whose mod table is empty: importing it would untick every mod, so a question
    // comes first.
    folder.write("leer.html", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html><head>"
                              "<meta name=\"arma:Type\" content=\"preset\" />"
                              "<meta name=\"arma:PresetName\" content=\"Leer\" /></head>"
                              "<body><div class=\"mod-list\"><table /></div></body></html>\r\n");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Ja" : "Nein");
        desktop.messages.clear();
        desktop.answer = [yes](const platform::ShownMessage&) { return yes; };
        open();
        const auto before = entries();
        ASSERT_EQ(before,
                  (std::vector<std::pair<std::string, bool>>{{"@ACE", false}, {"@CBA", true}}));
        answer = QString::fromStdString(folder.file("leer.html").string());
        action("presetImport")->trigger();
        ASSERT_GE(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].style, platform::kMessageQuestion);
        EXPECT_TRUE(desktop.messages[0].text.contains(
            QStringLiteral("Soll trotzdem der Haken der Modliste entfernt werden?")))
            << desktop.messages[0].text.toStdString();
        // On "Nein" there is only the question and no entry changes.
        if (!yes) {
            EXPECT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(entries(), before);
            continue;
        }
        // On "Ja" both mods are unticked in place, and a second message reports that 0 of 0 mods
        // are ticked.
        EXPECT_EQ(entries(),
                  (std::vector<std::pair<std::string, bool>>{{"@ACE", false}, {"@CBA", false}}));
        ASSERT_EQ(desktop.messages.size(), 2u);
        EXPECT_TRUE(desktop.messages[1].text.contains(QStringLiteral("0 von 0 Mods sind angehakt")))
            << desktop.messages[1].text.toStdString();
    }
    expectFilesUnchanged();
}

// Creator DLCs in the mod list: shown by their names, started and exported
// by their folders, ticked again by the export's DLC list.
TEST_F(PresetMenu, CreatorDlcsShowTheirNamesAndTravelAsTheDlcList) {
    // The typed folder names "vn" and "WS" show as DLC names, and the description of "vn" still
    // names its folder.
    open();
    add("Text1", "vn");
    add("Text1", "WS");
    CheckBoxList* mods = list("List2");
    ASSERT_EQ(mods->count(), 4);
    EXPECT_EQ(mods->shownText(2), "S.O.G. Prairie Fire");
    EXPECT_EQ(mods->shownText(3), "Western Sahara");
    EXPECT_TRUE(mods->description(2).contains("vn"));
    clickCheckBox("List2", 2); // vn on
    // No extension is given; the export writes "Dlc.html".
    answer = QString::fromStdString(folder.file("Dlc").string());
    action("presetExport")->trigger();
    const std::string page = folder.read("Dlc.html");
    // A ticked DLC goes out as a row of the DLC list with its store link and never as a mod row.
    // The unticked "WS" is left out, and "@CBA" goes out as a local mod.
    EXPECT_NE(page.find("<tr data-type=\"DlcContainer\">\r\n"
                        "          <td data-type=\"DisplayName\">S.O.G. Prairie Fire</td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("href=\"http://store.steampowered.com/app/1227700\""), std::string::npos);
    EXPECT_EQ(page.find("Western Sahara"), std::string::npos) << "not ticked";
    EXPECT_EQ(page.find(">vn<"), std::string::npos) << "no mod row for the DLC";
    EXPECT_NE(page.find("data-meta=\"local:@CBA|@CBA|\""), std::string::npos)
        << "@CBA, ticked from the start, as a local mod";

    // After swapping the ticks, the import of that page ticks "vn" again and moves it to the top,
    // and unticks "WS".
    clickCheckBox("List2", 2); // vn off
    clickCheckBox("List2", 3); // WS on
    answer = QString::fromStdString(folder.file("Dlc.html").string());
    action("presetImport")->trigger();
    const std::vector<std::pair<std::string, bool>> expected = {
        {"vn", true}, {"@CBA", true}, {"@ACE", false}, {"WS", false}};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(mods->shownText(0), "S.O.G. Prairie Fire");
}

// Before the export: "@CBA" off, and the Workshop paths of ace and CBA_A3 (rows 2 and 3) on. The
// chooser is asked for a save, and the page takes its preset name from the chosen file name.
TEST_F(PresetMenu, AnExportImportedAgainTicksTheSameMods) {
    open();
    add("Text1", ace);
    add("Text1", cba);
    clickCheckBox("List2", 1); // @CBA off
    clickCheckBox("List2", 2); // ace on
    clickCheckBox("List2", 3); // CBA_A3 on
    answer = QString::fromStdString(folder.file("Abend").string());
    action("presetExport")->trigger();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].mode, FileChoice::Save);
    EXPECT_TRUE(desktop.messages.empty());
    const std::string page = folder.read("Abend.html");
    EXPECT_NE(page.find("content=\"Abend\""), std::string::npos) << page;

    // Tick the others instead, then import the export.
    for (int row = 0; row < 4; ++row)
        clickCheckBox("List2", row);
    answer = QString::fromStdString(folder.file("Abend.html").string());
    action("presetImport")->trigger();
    // The import ticks the two exported paths and moves them to the top, and unticks "@ACE" and
    // "@CBA". The summary, an Ok message, says 2 of 2 mods.
    std::vector<std::pair<std::string, bool>> expected = {
        {utf8(ace), true}, {utf8(cba), true}, {"@ACE", false}, {"@CBA", false}};
    EXPECT_EQ(entries(), expected);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.contains("2 von 2 Mods"));
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageOk);
}

// A local mod is looked for in the folder of the stored game program, or, with a Steam start line,
// in the game's folder inside the Steam library. The mod found is added ticked at the top; the
// other one is not added. Each case opens a new window, so an import from one case is not carried
// over.
TEST_F(PresetMenu, LocalModsAreLookedForInTheGamesFolder) {
    // The folder of the stored game path; with Steam's start line as the game
    // path, ArmA 3's folder in Steam.
    const std::filesystem::path own = folder.file("ArmA");
    std::filesystem::create_directories(own / "@Lokal");
    std::filesystem::create_directories(own / "@Beide");
    folder.write("ArmA/arma3_x64.exe", "MZ");
    QDir().mkpath(steam.armaFolder() + "/@Beide");
    QDir().mkpath(steam.armaFolder() + "/@Steamordner");
    folder.write("lokal.html",
                 "<meta name=\"arma:Type\" content=\"preset\"><table>"
                 "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">@Lokal</td>"
                 "<td><span class=\"from-local\">Local</span></td></tr>"
                 "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">@Steamordner</td>"
                 "<td><span class=\"from-local\">Local</span></td></tr></table>");
    struct Case {
        const char* name;
        std::string gamePath;
        std::vector<std::pair<std::string, bool>> entries;
    };
    const Case cases[] = {
        {"GameFolder",
         (own / "arma3_x64.exe").string(),
         {{"@Lokal", true}, {"@ACE", false}, {"@CBA", false}}},
        {"SteamStartLine",
         steam.steamProgram().toStdString() + " -applaunch 107410",
         {{"@Steamordner", true}, {"@ACE", false}, {"@CBA", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("Pfad.log", c.gamePath + "\r\n");
        open();
        answer = QString::fromStdString(folder.file("lokal.html").string());
        action("presetImport")->trigger();
        EXPECT_EQ(entries(), c.entries);
        desktop.messages.clear();
    }
}
