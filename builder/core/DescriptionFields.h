// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one table of the form's fields in a description file: where each key
// stands, how it is spelt, what kind of value it holds and which mission type
// writes it. The composer, the reader, the editor and the check all take their
// keys from here.

#include "builder/core/MissionSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace builder {

enum class FieldValue {
    Text,          // a number or word as typed
    Flag01,        // 1 or 0
    FlagTrueFalse, // true or false
    Quoted,        // a text between quotes
    Count,         // the count of a catalogue row
};

// The class a key stands in: none (the top of the file), Header, or the
// weapon and magazine lists, each a class of its own per catalogue row.
enum class FieldPlace { Top, Header, Weapons, Magazines };

struct FieldInfo {
    // Lower case, the class path before a dot: "respawndelay",
    // "header.maxplayers", "weapons.m16.count". The first is the main one.
    std::vector<std::string> paths;
    std::string composed;  // the key as the composer writes it ("respawndelay")
    std::string added;     // the key written into a file that lacks it ("respawnDelay")
    std::string fieldName; // as the form's messages name it ("Respawndelay Unit")
    FieldValue kind;
    FieldPlace place;
    bool multiplayer; // written for multiplayer missions
    bool singleplayer;
    std::string MissionSettings::*text = nullptr;
    bool MissionSettings::*flag = nullptr;
    int weapon = -1; // the catalogue row of a count
    int magazine = -1;
};

// Every field: the keys in the composer's order, then one per weapon row and
// one per magazine row.
const std::vector<FieldInfo>& descriptionFields();

// The field a lower-case path stands for; nullptr for a key the form does not know.
const FieldInfo* fieldAtPath(std::string_view path);

// The field of a MissionSettings member.
const FieldInfo& fieldOf(std::string MissionSettings::*text);
const FieldInfo& fieldOf(bool MissionSettings::*flag);

// A field's value in `settings` as the form holds it: a flag as "1" or "0".
std::string fieldValue(const FieldInfo& field, const MissionSettings& settings);
void setFieldValue(const FieldInfo& field, MissionSettings& settings, const std::string& value);

// The lower-case class path of a place: "", "header", "weapons", "magazines".
std::string_view placePath(FieldPlace place);

// The catalogue row of a class name inside the weapon or magazine list, in
// any letter case; -1 for none.
int catalogueRowOf(bool weapons, std::string_view className);

// "das Feld „Punkte Max“", or for a count "die Anzahl bei „M16“".
std::string fieldLabel(const FieldInfo& field);

} // namespace builder
