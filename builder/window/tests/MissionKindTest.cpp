// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the mission type: what each type shows, its status texts, its
// background colour and its player count presets.
#include "builder/window/chooseMissionKind.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include "builder/window/TabControl.h"
#include <QLabel>
#include <QPushButton>

namespace vellmark {
namespace {

using builder::MissionKind;
using testing::click;
using testing::combo;
using testing::control;
using testing::typeInto;

// Every control whose visibility depends on the mission type.
const QStringList kTypeDependent = {
    "Label2",  "Label3",  "Label4",  "Label5", "Label6",  "Combo1",   "Combo2",  "Combo3",
    "Combo4",  "Check1",  "Label8",  "Label9", "Label10", "Label11",  "Label12", "Label13",
    "Label14", "Check2",  "Check3",  "Check4", "Check5",  "Check6",   "Check7",  "Check8",
    "Label16", "Label17", "Label25", "Combo5", "Combo6",  "Combo7",   "Label18", "Label19",
    "Combo10", "Label20", "Label26", "Combo8", "Combo9",  "Label21",  "Label22", "Text1",
    "Check9",  "Label23", "Label24", "Text2",  "Check10", "Command4", "Command5"};

// One row per mission-type case: the button to click, the kind that settings must then hold, which
// of kTypeDependent must be visible (any name not listed must be hidden), the background colour,
// the three status texts and the player-count presets.
struct KindCase {
    const char* name;
    // With no button nothing is clicked, so the case checks the window exactly as it was built.
    const char* button; // nullptr: no type chosen
    MissionKind kind;
    // Only names from kTypeDependent matter here; the controls that show for every type are
    // checked separately in the test.
    QStringList shown; // of kTypeDependent
    // An invalid QColor means no colour of its own; the test then expects the palette's Window
    // colour in the margin.
    QColor background;
    // One text for each of the three Label31 controls, index 0 to 2, compared as UTF-8.
    const char* status[3];
    const char* minPlayers;
    const char* maxPlayers;
};

// These groups show for both types, so each case's shown list is built by joining them with the
// controls that belong to that type alone.
const QStringList kEquipment = {"Label8",  "Label9",  "Label10", "Label11", "Label12",
                                "Label13", "Label14", "Check2",  "Check3",  "Check4",
                                "Check5",  "Check6",  "Check7",  "Check8"};
const QStringList kScores = {"Label16", "Label17", "Label25", "Combo5", "Combo6", "Combo7"};
const QStringList kMissionText = {"Label21", "Label22", "Text1", "Check9"};

// Singleplayer presets both player counts to 1 and multiplayer to 2 and 9; with no type chosen,
// both combos read 1.
const KindCase kCases[] = {
    {"NoneChosen",
     nullptr,
     MissionKind::Unset,
     {},
     QColor(),
     {"Missionsart nicht bestimmt\nBitte zuerst Missions Typ wählen.",
      "Missionsart nicht bestimmt\nBitte zuerst Missions Typ wählen.",
      "Missionsart nicht bestimmt\nBitte zuerst Missions Typ wählen."},
     "1",
     "1"},
    {"Singleplayer",
     "Command2",
     MissionKind::Singleplayer,
     kEquipment + kScores + kMissionText +
         QStringList{"Label23", "Label24", "Text2", "Check10", "Command5"},
     QColor(255, 0, 0),
     {"Missionsart Singelplayer\nRespawn ausgeblendet.",
      "Missionsart Singelplayer\nAlle Optionen verfügbar.",
      "Missionsart Singelplayer\nMissionsbeschreibung und Spieleranzahl ausgeblendet."},
     "1",
     "1"},
    {"Multiplayer",
     "Command3",
     MissionKind::Multiplayer,
     QStringList{"Label2", "Label3", "Label4", "Label5", "Label6", "Combo1", "Combo2", "Combo3",
                 "Combo4", "Check1"} +
         kEquipment + kScores +
         QStringList{"Label18", "Label19", "Combo10", "Label20", "Label26", "Combo8", "Combo9"} +
         kMissionText + QStringList{"Command4"},
     QColor(0, 0, 255),
     {"Missionsart Multiplayer\nAlle Optionen verfügbar.",
      "Missionsart Multiplayer\nAlle Optionen verfügbar.",
      "Missionsart Multiplayer\nMissionsintro Text und Intro Zeit ausgeblendet."},
     "2",
     "9"},
};

// desktop is declared before window, so it is constructed first and destroyed last, around the
// whole life of the window.
class MissionKindTest : public ::testing::TestWithParam<KindCase> {
  protected:
    platform::DesktopRecorder desktop;
    MainWindow window;
};

TEST_P(MissionKindTest, ShapesTheWindowForTheType) {
    const KindCase& c = GetParam();
    window.show();
    // The window must be painted before the margin pixel is grabbed further down.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The status texts change on every tab, whichever tab is on top.
    control<TabControl>(window, "SSTab1")->setCurrentIndex(0);
    if (c.button) {
        click(control(window, QString::fromLatin1(c.button)));
    }
    EXPECT_EQ(window.settings().kind, c.kind);
    // isHidden reads the widget's own hidden flag, not its ancestors', so controls on tabs that
    // are not on top still count as shown.
    for (const QString& name : kTypeDependent) {
        EXPECT_EQ(!control(window, name)->isHidden(), c.shown.contains(name)) << name.toStdString();
    }
    // These six controls show whatever the type, including before any type is chosen.
    for (const char* always : {"Command2", "Command3", "Label1", "Label7", "Label15", "Command1"}) {
        EXPECT_FALSE(control(window, QString::fromLatin1(always))->isHidden()) << always;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control<QLabel>(window, platform::arrayName("Label31", i))->text(),
                  QString::fromUtf8(c.status[i]));
    }
    EXPECT_EQ(window.backgroundColour(), c.background);
    // The margin around the tab control shows the colour.
    const QColor margin = window.centralWidget()->grab().toImage().pixelColor(3, 3);
    EXPECT_EQ(margin,
              c.background.isValid() ? c.background : window.palette().color(QPalette::Window));

    // Combo 8 holds the minimum and combo 9 the maximum, and the settings must carry the same
    // strings.
    EXPECT_EQ(combo(window, 8)->currentText(), QString::fromLatin1(c.minPlayers));
    EXPECT_EQ(combo(window, 9)->currentText(), QString::fromLatin1(c.maxPlayers));
    EXPECT_EQ(window.settings().minPlayers, c.minPlayers);
    EXPECT_EQ(window.settings().maxPlayers, c.maxPlayers);
}

// The name generator turns each case's name into the test's suffix, for example .../Multiplayer.
INSTANTIATE_TEST_SUITE_P(, MissionKindTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MissionKindSwitchTest : public ::testing::Test {
  protected:
    platform::DesktopRecorder desktop;
    MainWindow window;
};

// Multiplayer is chosen and respawn 4, players 3 to 20 and an intro text are typed in; switching
// types presets the player counts every time but leaves the other inputs as typed.
TEST_F(MissionKindSwitchTest, ChoosingAgainResetsThePlayerCountsButKeepsHiddenInputs) {
    click(control(window, "Command3"));
    typeInto(combo(window, 1), QStringLiteral("4"));
    typeInto(combo(window, 8), QStringLiteral("3"));
    typeInto(combo(window, 9), QStringLiteral("20"));
    typeInto(control<QLineEdit>(window, "Text2"), QStringLiteral("Anflug"));

    click(control(window, "Command2"));
    // Hidden, but preset all the same.
    EXPECT_EQ(combo(window, 8)->currentText(), QStringLiteral("1"));
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("1"));
    EXPECT_EQ(window.settings().maxPlayers, "1");
    // Combo 1 keeps the typed 4 through the switch.
    EXPECT_EQ(combo(window, 1)->currentText(), QStringLiteral("4"));

    click(control(window, "Command3"));
    // Back in multiplayer, 3 and 20 are not restored; the presets 2 and 9 replace them.
    EXPECT_EQ(combo(window, 8)->currentText(), QStringLiteral("2"));
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("9"));
    // Respawn and intro text survived the detour through singleplayer, in settings as well as in
    // the controls.
    EXPECT_EQ(window.settings().respawn, "4");
    EXPECT_EQ(window.settings().onLoadIntro, "Anflug");

    // Clicking the type that is already chosen still resets 20 to 9.
    typeInto(combo(window, 9), QStringLiteral("20"));
    click(control(window, "Command3"));
    EXPECT_EQ(combo(window, 9)->currentText(), QStringLiteral("9"));
    // Index 8 shows that the preset selects an entry of the list, not only the edit text.
    EXPECT_EQ(combo(window, 9)->currentIndex(), 8);
    EXPECT_EQ(window.settings().maxPlayers, "9");
    // The desktop recorder saw no messages during the whole sequence.
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
} // namespace vellmark
