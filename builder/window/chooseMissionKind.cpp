// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/chooseMissionKind.h"

#include "builder/window/MainWindow.h"
#include "platform/window/Desktop.h"

#include <QComboBox>
#include <QLabel>

namespace vellmark {
namespace {

using builder::MissionKind;

// Controls that only some mission types show, with the type's use in the
// description file behind each group.
struct VisibilityGroup {
    // Object names looked up with findChild on the main window; applyLook calls setVisible on each
    // result without a null check, so every name here must name a child widget of that window.
    std::initializer_list<const char*> controls;
    // Whether the group shows for a singleplayer mission; with no type chosen every group is
    // hidden, whatever these flags say.
    bool singleplayer;
    bool multiplayer;
};

// Groups are applied in this order. Each of the two write buttons is shown for exactly one type,
// Command4 for multiplayer and Command5 for singleplayer.
const VisibilityGroup kVisibility[] = {
    // respawn rules: multiplayer only
    {{"Label2", "Label3", "Label4", "Label5", "Label6", "Combo1", "Combo2", "Combo3", "Combo4",
      "Check1"},
     false,
     true},
    // equipment
    {{"Label8", "Label9", "Label10", "Label11", "Label12", "Label13", "Label14", "Check2", "Check3",
      "Check4", "Check5", "Check6", "Check7", "Check8"},
     true,
     true},
    // scores
    {{"Label16", "Label17", "Label25", "Combo5", "Combo6", "Combo7"}, true, true},
    // multiplayer header: game type and player counts
    {{"Label18", "Label19", "Combo10"}, false, true},
    {{"Label20", "Label26", "Combo8", "Combo9"}, false, true},
    // loading screens: the intro only exists in a singleplayer mission
    {{"Label21", "Label22", "Text1", "Check9"}, true, true},
    {{"Label23", "Label24", "Text2", "Check10"}, true, false},
    // the one write button of the type
    {{"Command4"}, false, true},
    {{"Command5"}, true, false},
};

// Everything apart from visibility that differs between the three states: the window colour, the
// texts of the three status labels, and the player count presets.
struct KindLook {
    QColor background; // invalid: the system's dialog colour
    // Second lines of the status labels Label31(0), (1), (2).
    const char* respawnStatus;
    const char* equipmentStatus;
    const char* settingsStatus;
    // Shared first line of all three status labels; the second lines above follow it after a line
    // break.
    const char* firstLine;
    // Item indices into the drop-downs combo(8) and combo(9), not counts: Multiplayer selects item
    // 1 of the first and item 8 of the second, and the text of that item is what gets shown and
    // stored.
    int minPlayersEntry;
    int maxPlayersEntry;
};

// Unset, and any value the switch does not name, falls through to the last return, so every caller
// gets a complete look.
KindLook lookOf(MissionKind kind) {
    switch (kind) {
    case MissionKind::Singleplayer:
        return {QColor(255, 0, 0),
                "Respawn ausgeblendet.",
                "Alle Optionen verfügbar.",
                "Missionsbeschreibung und Spieleranzahl ausgeblendet.",
                "Missionsart Singelplayer",
                0,
                0};
    case MissionKind::Multiplayer:
        return {QColor(0, 0, 255),
                "Alle Optionen verfügbar.",
                "Alle Optionen verfügbar.",
                "Missionsintro Text und Intro Zeit ausgeblendet.",
                "Missionsart Multiplayer",
                1,
                8};
    case MissionKind::Unset:
        break;
    }
    // A default-constructed QColor is invalid, which the field's comment maps to the system's
    // dialog colour.
    return {QColor(),
            "Bitte zuerst Missions Typ wählen.",
            "Bitte zuerst Missions Typ wählen.",
            "Bitte zuerst Missions Typ wählen.",
            "Missionsart nicht bestimmt",
            0,
            0};
}

// The label is found by the array-style name built from "Label31" and the index; the two lines are
// joined with CRLF.
void setStatus(MainWindow& window, int index, const char* firstLine, const char* secondLine) {
    auto* label = window.findChild<QLabel*>(platform::arrayName("Label31", index));
    platform::setCaption(label, QString::fromUtf8(firstLine) + QStringLiteral("\r\n") +
                                    QString::fromUtf8(secondLine));
}

void applyLook(MainWindow& window, MissionKind kind) {
    const KindLook look = lookOf(kind);
    window.setBackgroundColour(look.background);
    setStatus(window, 0, look.firstLine, look.respawnStatus);
    setStatus(window, 1, look.firstLine, look.equipmentStatus);
    setStatus(window, 2, look.firstLine, look.settingsStatus);
    // Because Unset makes every `shown` false, hideForUnsetMissionKind hides all controls of every
    // group, both write buttons included.
    for (const VisibilityGroup& group : kVisibility) {
        const bool shown = kind == MissionKind::Singleplayer  ? group.singleplayer
                           : kind == MissionKind::Multiplayer ? group.multiplayer
                                                              : false;
        for (const char* name : group.controls) {
            window.findChild<QWidget*>(QString::fromLatin1(name))->setVisible(shown);
        }
    }
}

} // namespace

// The look comes first, then the presets, and the settings are written last from the drop-downs'
// current text, so the stored player counts are exactly what the two boxes show afterwards.
void chooseMissionKind(MainWindow& window, MissionKind kind) {
    applyLook(window, kind);
    const KindLook look = lookOf(kind);
    QComboBox* minPlayers = window.combo(8);
    QComboBox* maxPlayers = window.combo(9);
    // Replaces whatever was chosen or typed, also while the two are hidden.
    MainWindow::showText(minPlayers, minPlayers->itemText(look.minPlayersEntry));
    MainWindow::showText(maxPlayers, maxPlayers->itemText(look.maxPlayersEntry));
    // Only the kind and the two player counts are touched here; all other settings keep their
    // values.
    builder::MissionSettings& settings = window.settings();
    settings.kind = kind;
    settings.minPlayers = minPlayers->currentText().toStdString();
    settings.maxPlayers = maxPlayers->currentText().toStdString();
}

// Changes only what the window shows; the stored settings, the kind included, are left as they
// were.
void hideForUnsetMissionKind(MainWindow& window) {
    applyLook(window, MissionKind::Unset);
}

} // namespace vellmark
